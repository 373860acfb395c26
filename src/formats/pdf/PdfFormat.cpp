/*
 * Builds the bytes of a PDF: operators and strings for content streams, resource names, and the
 * numbered objects that make up the file. Content goes through the append helpers into a string,
 * which AddStream or SetStream stores as a stream object; Build and Write then serialise the list
 * and compute the cross-reference offsets as they go. An object's number is its index plus one,
 * and the trailer names object 1 as the root, so the catalog has to occupy that place. The
 * compression flag is read when a stream is stored, not when the file is written.
 */
#include "formats/pdf/PdfFormat.h"

#include "formats/svg/SvgFormat.h"
#include "platform/bytes.h"

#include <QByteArray>

#include <atomic>
#include <cstdio>
#include <cstring>

std::string PdfNumber(double value) { return SvgNumber(value); }

void AppendPdfNumber(std::string& out, double value) { AppendSvgNumber(out, value); }

// An unescaped parenthesis or backslash could end the string early or change its meaning: a(b is
// written as (a\(b). The reserve covers text without escapes; each escape adds one byte more.
std::string PdfString(std::string_view text) {
    std::string out = "(";
    out.reserve(text.size() + 2);
    for (const char c : text) {
        // The cast matters where char is signed: bytes from 128 up would otherwise compare below
        // 32 and turn into spaces.
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 32) {
            out += ' ';
        } else {
            out += c;
        }
    }
    out += ')';
    return out;
}

void PdfSegment(std::string& content, double x1, double y1, double x2, double y2) {
    AppendPdfNumber(content, x1);
    content += ' ';
    AppendPdfNumber(content, y1);
    content += " m ";
    AppendPdfNumber(content, x2);
    content += ' ';
    AppendPdfNumber(content, y2);
    content += " l S\n";
}

// The face is matched by parts of its name, in ASCII lower case. The Times group is tested first
// and wins over the others. "serif" counts only at the start of the name, so "Sans Serif" falls
// through to Helvetica.
std::string PdfBaseFont(std::string_view face, bool bold, bool italic) {
    std::string lower(face);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const auto has = [&](const char* part) { return lower.find(part) != std::string::npos; };
    if (has("times") || has("georgia") || has("garamond") || lower.rfind("serif", 0) == 0) {
        if (bold && italic) return "Times-BoldItalic";
        if (bold) return "Times-Bold";
        if (italic) return "Times-Italic";
        return "Times-Roman";
    }
    // The standard fonts call the slanted faces Oblique in these two families and Italic in Times,
    // which is why the suffixes are built separately.
    const std::string family = (has("courier") || has("consol") || has("mono")) ? "Courier" : "Helvetica";
    if (bold && italic) return family + "-BoldOblique";
    if (bold) return family + "-Bold";
    if (italic) return family + "-Oblique";
    return family;
}

namespace {
// A known key returns its earlier name; a new one is numbered by the map's size, so the third
// distinct key under "F" becomes F3. The names stay unique only as long as no entry is removed
// from the map.
std::string NameFor(std::map<std::string, std::string>& map, const std::string& key, const char* prefix) {
    const auto found = map.find(key);
    if (found != map.end()) return found->second;
    std::string name = prefix + std::to_string(map.size() + 1);
    map.emplace(key, name);
    return name;
}
} // namespace

std::string PdfResources::FontName(const std::string& baseFont) { return NameFor(fonts, baseFont, "F"); }

// The key is the printed number, so opacities that agree to four decimals share one state: 0.5 and
// 0.50001 both print as 0.5.
std::string PdfResources::OpacityState(double opacity) {
    return NameFor(opacities, PdfNumber(opacity), "GS");
}

int PdfObjectList::Add(std::string text) {
    m_objects.push_back(Object{std::move(text), {}, false});
    return Count();
}

// Replaces the whole object, and a stream becomes a plain one; a number outside 1 to Count() is
// ignored. A caller can thus Add a placeholder, refer to its number in other objects, and fill it
// in later.
void PdfObjectList::Set(int number, std::string text) {
    if (number >= 1 && number <= Count())
        m_objects[static_cast<std::size_t>(number - 1)] = Object{std::move(text), {}, false};
}

namespace {
std::atomic<bool> g_compressStreams{true};

// "<<" + entries + " /Length n >>\nstream\n": a stream object's text before its data.
std::string StreamHead(std::size_t length, const std::string& entries) {
    return "<<" + entries + " /Length " + std::to_string(length) + " >>\nstream\n";
}

// Deflates the data in place when compression is on and adds the filter to
// the entries. Content streams are long runs of the same few operators:
// zlib's fastest level already makes them about seven times smaller, at
// twice the speed of its default level.
void DeflateStream(std::string& data, std::string& entries) {
    if (!PdfStreamCompression()) return;
    const QByteArray packed =
        qCompress(reinterpret_cast<const uchar*>(data.data()), static_cast<qsizetype>(data.size()), 1);
    // qCompress puts the length before the zlib stream: the stream is the rest.
    if (packed.size() < 4) return;
    data.assign(packed.constData() + 4, static_cast<std::size_t>(packed.size() - 4));
    // Added only once the data has been replaced, so the dictionary names the filter exactly when
    // the bytes are deflated.
    entries += " /Filter /FlateDecode";
}
} // namespace

void SetPdfStreamCompression(bool on) { g_compressStreams = on; }

bool PdfStreamCompression() { return g_compressStreams; }

int PdfObjectList::AddStream(std::string data, const std::string& entries) {
    std::string dictionary = entries;
    DeflateStream(data, dictionary);
    // The head follows the deflating because /Length must count the stored bytes, and precedes the
    // move because it reads the data's size.
    std::string head = StreamHead(data.size(), dictionary);
    m_objects.push_back(Object{std::move(head), std::move(data), true});
    return Count();
}

void PdfObjectList::SetStream(int number, std::string data, const std::string& entries) {
    if (number < 1 || number > Count()) return;
    std::string dictionary = entries;
    DeflateStream(data, dictionary);
    std::string head = StreamHead(data.size(), dictionary);
    m_objects[static_cast<std::size_t>(number - 1)] = Object{std::move(head), std::move(data), true};
}

namespace {
// The whole file in one string, for Build.
class StringSink final : public ByteSink {
public:
    // Keeps a reference, so the string must outlive the sink.
    explicit StringSink(std::string& out) : m_out(out) {}
    bool Append(const void* data, std::size_t size) override {
        m_out.append(static_cast<const char*>(data), size);
        return true;
    }
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t size) override {
        // Overwrites existing bytes only and never extends the string. Comparing by subtraction
        // avoids overflow in offset + size, and the first test keeps the subtraction from
        // wrapping: with 10 bytes held, offset 8 and size 4 leave 2 < 4 and fail.
        if (offset > m_out.size() || m_out.size() - offset < size) return false;
        std::memcpy(m_out.data() + offset, data, size);
        return true;
    }

private:
    std::string& m_out;
};
} // namespace

std::string PdfObjectList::Build() const {
    // An estimate: 20 bytes for each cross-reference entry, 32 for the lines around each object,
    // the rest for header and trailer. A low guess costs only a reallocation.
    std::size_t size = 64 + 20 * m_objects.size() + 128;
    for (const Object& object : m_objects)
        size += object.text.size() + object.data.size() + 32;
    std::string file;
    file.reserve(size);
    StringSink sink(file);
    // The result can be dropped because StringSink::Append returns true in every case.
    Write(sink);
    return file;
}

bool PdfObjectList::Write(ByteSink& sink) const {
    // Stream data at least this long goes to the sink as it is; everything
    // else joins the pending piece, handed over when it grows this long.
    constexpr std::size_t kPiece = 64 * 1024;
    std::string pending = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    // Bytes already handed to the sink; written + pending.size() is therefore the file position of
    // the next byte, provided the sink starts at the beginning of the file.
    std::size_t written = 0;
    const auto flush = [&] {
        const bool ok = pending.empty() || sink.Append(pending.data(), pending.size());
        written += pending.size();
        pending.clear();
        return ok;
    };
    std::vector<std::size_t> offsets;
    offsets.reserve(m_objects.size());
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        // Taken before the object's number is appended, since the offset must point at that
        // number. The first object starts at 15, after header lines of 9 and 6 bytes.
        offsets.push_back(written + pending.size());
        pending += std::to_string(i + 1);
        pending += " 0 obj\n";
        pending += m_objects[i].text;
        if (m_objects[i].stream) {
            const std::string& data = m_objects[i].data;
            if (data.size() >= kPiece) {
                // The pending piece ends with this object's "stream" line, so it has to reach the
                // sink before the data.
                if (!flush() || !sink.Append(data.data(), data.size())) return false;
                written += data.size();
            } else {
                pending += data;
            }
            pending += "endstream";
        }
        pending += "\nendobj\n";
        if (pending.size() >= kPiece && !flush()) return false;
    }
    const std::size_t xref = written + pending.size();
    // Entry 0 is the head of the free list, which makes the table one entry longer than the object
    // list.
    pending += "xref\n0 " + std::to_string(m_objects.size() + 1) + "\n0000000000 65535 f \n";
    char entry[32];
    for (const std::size_t offset : offsets) {
        // The format fixes an entry at 20 bytes, so the blank before the newline is part of it:
        // offset 15 gives "0000000015 00000 n " and the line end.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pending += entry;
        // Flushing here cannot disturb the offsets or xref, which are already computed.
        if (pending.size() >= kPiece && !flush()) return false;
    }
    pending += "trailer\n<< /Size " + std::to_string(m_objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
               std::to_string(xref) + "\n%%EOF\n";
    return flush();
}

// Does not deflate, whatever the compression flag says; the result is complete object text that
// can be passed to Add.
std::string PdfStreamObject(const std::string& data, const std::string& entries) {
    return StreamHead(data.size(), entries) + data + "endstream";
}
