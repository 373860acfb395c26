/*
 * Checks how figure type codes, class names and registered read and write functions fit together.
 * A fixed table maps native codes to class names and back, while a registry that can change at run
 * time decides which codes can be read or written. Writing puts the code in front of the record;
 * on the way back the caller takes the code off and hands it to ReadFigureOfType, which reads the
 * rest. The registry is reached through free functions, so what one test registers or removes
 * stays in place until it is unregistered or reset.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "figures/base/CFigure.h"
#include "figures/block_parts.h"
#include "figures/blocks/CLibS.h"
#include "figures/blocks/FigureFactory.h"
#include "platform/bytes.h"

namespace {

constexpr int kTaggedCode = TaggedPart::kTaggedCode;

TEST(FigureFactory, NativeTableNamesElevenClasses) {
    const char* names[] = {"CLine",  "CRectangle", "CQLine", "CBezier", "CCercle", "CLibS",
                           "CTextCad", "CImage",   "CDim",   "CDimA",   "CDimL"};
    // Both directions are checked for each code, so an entry that is out of order or listed twice
    // fails here.
    for (int code = 0; code < kNativeFigureCodeCount; ++code) {
        EXPECT_EQ(NativeFigureClassName(code), names[code]);
        EXPECT_EQ(NativeFigureCode(names[code]), code);
    }
    for (int code : {-1, 11, 1000})
        EXPECT_TRUE(NativeFigureClassName(code).empty()) << code;
    // Exact comparison only.
    for (const char* name : {"CFigure", "clibs", "CLibS ", "", "CDIM"})
        EXPECT_EQ(NativeFigureCode(name), -1) << name;

    CLibS block;
    CFigure plain;
    EXPECT_EQ(FigureTypeCode(&block), kFigureBlock);
    // CFigure is in no table entry, so it gets the same -1 as a null pointer.
    EXPECT_EQ(FigureTypeCode(&plain), -1);
    EXPECT_EQ(FigureTypeCode(nullptr), -1);
}

TEST(FigureFactory, RegistrationRules) {
    EXPECT_TRUE(IsFigureTypeRegistered(kFigureBlock));
    EXPECT_EQ(RegisteredFigureCode("CLibS"), kFigureBlock);
    // A native code takes its own class only; one code per class name.
    EXPECT_FALSE(RegisterFigureType(kFigureBezier, "CTaggedPart", &TaggedPart::Read, &TaggedPart::Write));
    // "CLibS" already belongs to kFigureBlock, so a second code for it is refused.
    EXPECT_FALSE(RegisterFigureType(kTaggedCode, "CLibS", &TaggedPart::Read, &TaggedPart::Write));
    EXPECT_FALSE(RegisterFigureType(-3, "CTaggedPart", &TaggedPart::Read, &TaggedPart::Write));
    EXPECT_FALSE(RegisterFigureType(kTaggedCode, "", &TaggedPart::Read, &TaggedPart::Write));
    EXPECT_FALSE(RegisterFigureType(kTaggedCode, "CTaggedPart", nullptr, &TaggedPart::Write));
    // A refused registration must leave no entry behind, not even a partial one.
    EXPECT_FALSE(IsFigureTypeRegistered(kTaggedCode));

    ASSERT_TRUE(RegisterFigureType(kTaggedCode, "CTaggedPart", &TaggedPart::Read, &TaggedPart::Write));
    EXPECT_EQ(RegisteredFigureCode("CTaggedPart"), kTaggedCode);
    UnregisterFigureType(kTaggedCode);
    EXPECT_EQ(RegisteredFigureCode("CTaggedPart"), -1);

    // The reset puts back exactly the registration list.
    UnregisterFigureType(kFigureBlock);
    // One entry is now missing and one is extra, so the reset has to add as well as remove.
    RegisterFigureType(kTaggedCode, "CTaggedPart", &TaggedPart::Read, &TaggedPart::Write);
    ResetFigureFactory();
    EXPECT_TRUE(IsFigureTypeRegistered(kFigureBlock));
    EXPECT_FALSE(IsFigureTypeRegistered(kTaggedCode));
}

TEST(FigureFactory, UnknownCodesFailTheReaderWithOneMessage) {
    // Native codes of classes not registered here, codes outside the table.
    const std::vector<std::uint8_t> bytes(64, 0);
    for (int code : {int{kFigureBezier}, int{kFigureImage}, int{kFigureDimL}, 11, -1, 1 << 30}) {
        if (IsFigureTypeRegistered(code)) continue;
        ByteReader file(bytes);
        EXPECT_EQ(ReadFigureOfType(code, file, nullptr), nullptr) << code;
        EXPECT_EQ(file.Error(), "unknown figure type " + std::to_string(code));
        // The code comes in as an argument, so an unknown one is refused before any of the 64
        // bytes is consumed.
        EXPECT_EQ(file.Position(), 0u);
    }
    // A reader that has failed already reads nothing and keeps its error.
    ByteReader failed(bytes);
    failed.Fail("earlier");
    EXPECT_EQ(ReadFigureOfType(kFigureBlock, failed, nullptr), nullptr);
    EXPECT_EQ(failed.Error(), "earlier");
}

TEST(FigureFactory, WritesCodeAndRecordAndReadsThemBack) {
    ASSERT_TRUE(RegisterFigureType(kTaggedCode, "CTaggedPart", &TaggedPart::Read, &TaggedPart::Write));
    TaggedPart part;
    part.tag = 77;
    part.SetId("o9");
    ByteWriter w;
    ASSERT_TRUE(WriteFigureWithCode(part, w, nullptr));

    ByteReader r(w.Data());
    // ReadFigureOfType expects the reader to stand just past the code, so the code is taken off
    // here first.
    EXPECT_EQ(r.ReadI32(), kTaggedCode);
    std::unique_ptr<CFigure> back = ReadFigureOfType(kTaggedCode, r, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(back->GetClassName(), "CTaggedPart");
    EXPECT_EQ(static_cast<TaggedPart&>(*back).tag, 77);
    EXPECT_EQ(back->GetId(), "o9");

    // A cut record gives no figure, only the reader's error.
    std::vector<std::uint8_t> cut(w.Data().begin() + 4, w.Data().end() - 1);
    // The copy starts after the 4 code bytes and lacks the last byte of the record, so the read
    // starts well and runs out at the end.
    ByteReader shortReader(cut);
    EXPECT_EQ(ReadFigureOfType(kTaggedCode, shortReader, nullptr), nullptr);
    EXPECT_TRUE(shortReader.Failed());
}

TEST(FigureFactory, UnregisteredClassIsRefusedWithoutWritingAByte) {
    CFigure plain;
    ByteWriter w;
    // With 4 bytes already written, a size of 4 afterwards shows that the refusal neither added
    // nor removed output.
    w.WriteI32(5);
    EXPECT_FALSE(WriteFigureWithCode(plain, w, nullptr));
    EXPECT_EQ(w.Size(), 4u);
    EXPECT_NE(w.Error().find("CFigure"), std::string::npos) << w.Error();
}

} // namespace
