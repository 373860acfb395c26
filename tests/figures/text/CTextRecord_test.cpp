// The text record: its bytes, reading it back, and its journeys through the
// native file, a block, undo and the spill file.

#include <cstring>

#include "drawing/CDraw.h"
#include "drawing/undo/CMemento.h"
#include "drawing/undo/UndoSpill.h"
#include "figures/base/FileVersionScope.h"
#include "figures/blocks/CLibS.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/text/text_fixture.h"
#include "platform/bytes.h"
#include "support/temp_folder.h"

namespace {

class CTextRecordTest : public TextFixture {
protected:
    // The record and where the text's own fields start in it.
    static std::vector<std::uint8_t> Record(CTextCad& text, std::size_t* ownStart = nullptr) {
        ByteWriter line;
        text.CLine::Save(line);
        ByteWriter w;
        text.Save(w);
        if (ownStart != nullptr) *ownStart = line.Size();
        return w.Take();
    }
    static std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    }
    static std::unique_ptr<CTextCad> Read(const std::vector<std::uint8_t>& bytes) {
        ByteReader r(bytes);
        auto text = CTextCad::FromStream(r, nullptr);
        EXPECT_TRUE(r.AtEnd()) << r.Error();
        return text;
    }
};

TEST_F(CTextRecordTest, EmptyTextWritesHeaderFloatsHeightAndParagraph) {
    auto text = MakeText(0, 0, 1000, 300);
    std::size_t own = 0;
    const auto bytes = Record(*text, &own);
    ASSERT_EQ(bytes.size(), own + 4 + 4 + 4 + 32 + 16);
    EXPECT_EQ(U32At(bytes, own), 0u);
    for (std::size_t i = own + 44; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << i;
}

struct HeaderCase {
    bool scaleWithBox;
    int side;
    std::uint32_t bits;
};

TEST_F(CTextRecordTest, HeaderCarriesTheCountAndThreeFlags) {
    const HeaderCase cases[] = {
        {false, 0, 0}, {true, 0, 0x40000000}, {false, 1, 0x20000000}, {true, -1, 0x70000000}};
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.bits);
        auto text = TextWith("Abc");
        text->SetScaleWithBox(c.scaleWithBox);
        text->SetFrameSide(c.side);
        std::size_t own = 0;
        const auto bytes = Record(*text, &own);
        EXPECT_EQ(U32At(bytes, own), c.bits | 3u);
        auto back = Read(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetScaleWithBox(), c.scaleWithBox);
        EXPECT_EQ(back->GetFrameSide(), c.side);
        EXPECT_EQ(Record(*back), bytes);
    }
}

TEST_F(CTextRecordTest, CharactersAndFormatsFromTheEditor) {
    auto text = TextWith("Ar\rz");
    text->SetFaceName(dc.get(), "Arial");
    std::size_t own = 0;
    const auto bytes = Record(*text, &own);
    const std::size_t chars = own + 44;
    // (The drawing fixed the frame's side: its flag rides in the top bits.)
    EXPECT_EQ(U32At(bytes, own) & 0x0FFFFFFFu, 4u);
    EXPECT_EQ(std::string(bytes.begin() + chars, bytes.begin() + chars + 4), std::string("Ar\rz"));
    const std::size_t para = chars + 4;
    EXPECT_EQ(U32At(bytes, para + 2 + 8), 50u); // the hanging offset of the defaults
    const std::size_t format = para + 16;
    EXPECT_EQ(U32At(bytes, format), 480u);
    // The face as two-byte pieces: byte 2i character i, byte 2i + 1 the next.
    const std::uint8_t face[] = {'A', 'r', 'r', 'i', 'i', 'a', 'a', 'l', 'l', 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(bytes.data() + format + 18, face, sizeof face));
    EXPECT_EQ(bytes.size(), format + 4 * 82);
}

TEST_F(CTextRecordTest, ReadTextWritesItsOwnPartBackByteForByte) {
    auto text = TextWith("xy");
    std::size_t own = 0;
    auto bytes = Record(*text, &own);
    // Values the editor would never give: an offset copy that differs, odd
    // face bytes that are not the next character, a wide numbering.
    const std::size_t format = own + 44 + 2 + 16;
    bytes[format + 4] = 0x7F;
    bytes[format + 18 + 1] = 0xEE;
    bytes[format + 82 + 18 + 63] = 0x5A;
    bytes[own + 44 + 2] = 0xFF;
    auto back = Read(bytes);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->HasPendingContent());
    EXPECT_EQ(Record(*back), bytes);
    // Cloned and written again: still the same.
    auto copy = std::unique_ptr<CTextCad>(static_cast<CTextCad*>(back->Clone().release()));
    EXPECT_EQ(Record(*copy), bytes);
}

TEST_F(CTextRecordTest, HeightVectorOnlyFromVersionTwo) {
    auto text = TextWith("v");
    CharFormat f;
    f.dwMask = CFM_SIZE;
    f.yHeight = 300;
    text->ApplyFont(dc.get(), LOGFONT{}, 0, f);
    // The figure part is always written in the newest form; the height
    // vector follows the version of the stream being written.
    for (int version : {0, 1, 2}) {
        SCOPED_TRACE(version);
        FileVersionScope scope(version);
        std::size_t own = 0;
        const auto bytes = Record(*text, &own);
        EXPECT_EQ(bytes.size(), own + 12 + (version > 1 ? 32 : 0) + 1 + 16 + 82);
    }
    std::size_t own = 0;
    const auto bytes = Record(*text, &own);
    auto back = Read(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetHeightVector().x, 300);
    EXPECT_EQ(Record(*back), bytes);
}

TEST_F(CTextRecordTest, DamagedRecordsFailBeforeAnythingIsSized) {
    auto text = TextWith("abc");
    std::size_t own = 0;
    const auto good = Record(*text, &own);
    auto withHeader = [&](std::uint32_t header) {
        auto b = good;
        std::memcpy(b.data() + own, &header, 4);
        return b;
    };
    const std::vector<std::vector<std::uint8_t>> bad = {
        withHeader(0x80000003u),                                // bit 31: a negative count
        withHeader(4u),                                         // one more than the bytes hold
        withHeader(0x0FFFFFFFu),                                // far past the data
        std::vector<std::uint8_t>(good.begin(), good.end() - 1) // cut
    };
    for (const auto& bytes : bad) {
        ByteReader r(bytes);
        EXPECT_EQ(ReadFigureOfType(kFigureText, r, nullptr), nullptr);
        EXPECT_TRUE(r.Failed());
    }
}

TEST_F(CTextRecordTest, SavingAnotherTextKeepsTheEditorWithTheEdit) {
    auto other = TextWith("Saved text");
    auto edited = TextWith("Edited");
    edited->beginEdit();
    Doc().ReplaceSel("!");
    ByteWriter w;
    other->Save(w);
    EXPECT_TRUE(edited->IsEditing());
    EXPECT_EQ(CTextCad::ActiveText(), edited.get());
    auto back = Read(w.Take());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Pending()->text, "Saved text");
}

TEST_F(CTextRecordTest, RoundTripsThroughTheFileABlockUndoAndTheSpill) {
    auto text = TextWith("Round trip");
    text->SetScaleWithBox(true);
    text->SetFrameSide(-1);
    const auto record = Record(*text);

    // The native file.
    CDraw drawing;
    drawing.AddFigure(text->Clone().release());
    ByteWriter file;
    ASSERT_TRUE(drawing.WriteDrawing(nullptr, file));
    CDraw reread;
    ByteReader in(file.Data());
    ASSERT_TRUE(reread.ReadDrawing(nullptr, in)) << in.Error();
    ASSERT_EQ(reread.GetFigureCount(), 1);
    auto* back = dynamic_cast<CTextCad*>(reread.GetFigure(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Pending()->text, "Round trip");
    EXPECT_EQ(back->GetFrameSide(), -1);
    EXPECT_TRUE(back->GetScaleWithBox());

    // A block.
    CLibS block;
    block.AddChild(text.get());
    ByteWriter blockBytes;
    block.Save(blockBytes);
    CLibS blockBack;
    ByteReader blockIn(blockBytes.Data());
    ASSERT_TRUE(blockBack.ReadBlock(blockIn, nullptr));
    ASSERT_EQ(blockBack.ChildCount(), 1);
    auto* child = dynamic_cast<CTextCad*>(blockBack.Child(0));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Pending()->text, "Round trip");

    // Undo of a deletion brings the text back with its settings.
    CFigure* live = drawing.GetFigure(0);
    drawing.m_selection = {live};
    drawing.DeleteSelection(nullptr);
    EXPECT_EQ(drawing.GetFigureCount(), 0);
    drawing.Undo();
    ASSERT_EQ(drawing.GetFigureCount(), 1);
    auto* undone = dynamic_cast<CTextCad*>(drawing.GetFigure(0));
    ASSERT_NE(undone, nullptr);
    EXPECT_TRUE(undone->GetScaleWithBox());
    EXPECT_EQ(undone->GetFrameSide(), -1);
    EXPECT_EQ(undone->GetEditorText(), "Round trip");

    // The spill file.
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    UndoSpill().folder = folder.Path().string();
    {
        CMemento memento(text.get());
        ASSERT_TRUE(memento.SpillToDisk());
        auto* spilled = dynamic_cast<CTextCad*>(memento.GetSnapshot());
        ASSERT_NE(spilled, nullptr);
        EXPECT_EQ(Record(*spilled), record);
    }
    ResetUndoSpill();
}

} // namespace
