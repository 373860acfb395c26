#pragma once
// Writes and scales pictures of 32-bit pixels (0xAARRGGBB, straight alpha,
// top row first), the counterpart of picture_decoder.h. No Qt in this header.

#include <cstdint>
#include <string>
#include <vector>

// The file formats a picture is written in.
enum class PictureContainer { Png, Jpeg, Bmp, Tiff, Gif };

// The format for a path: the text after its last '.', in any letter case:
// "jpg"/"jpeg" JPEG, "bmp" BMP, "tif"/"tiff" TIFF, "gif" GIF; anything else,
// or a path without '.', PNG.
PictureContainer PictureContainerForPath(const std::u16string& path);

// Writes the w x h pixels to the file in the path's format, through a
// temporary sibling that replaces the file only once it is whole: a failure
// leaves an existing file as it was. JPEG and GIF drop the alpha channel; GIF
// takes a median-cut palette of at most 256 colours. False for an empty or
// oversized picture, too few pixels, or a file that cannot be written.
bool EncodePictureFile(const std::u16string& path, std::int32_t w, std::int32_t h,
                       const std::vector<std::uint32_t>& pixels);

// The picture scaled smoothly to newW x newH into out; false (out untouched)
// for an empty source, a size not above 0, more than 2^26 pixels either way,
// or too few pixels.
bool ScalePicture(std::int32_t w, std::int32_t h, const std::vector<std::uint32_t>& pixels, std::int32_t newW,
                  std::int32_t newH, std::vector<std::uint32_t>& out);
