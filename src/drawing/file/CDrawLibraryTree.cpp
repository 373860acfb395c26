// The library tree as the drawing keeps it, and the insertion of library
// items into the drawing.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "drawing/CDraw.h"
#include "drawing/LibraryTreeControl.h"
#include "drawing/NameCompare.h"
#include "drawing/exchange/DxfImport.h"
#include "drawing/file/LibraryFiles.h"
#include "figures/base/CFigure.h"
#include "figures/base/FileVersionScope.h"
#include "figures/base/NativeFileScope.h"
#include "platform/bytes.h"
#include "platform/file_io.h"

namespace {

// Looks through the top-level items only and compares the text exactly, case included. Item 0
// means the tree's own top when passed as a parent and "no item" when returned, so callers test
// the result against 0 before inserting under it.
LibraryTreeItem FindRoot(const LibraryTreeControl& tree, const char* text) {
    for (LibraryTreeItem root = tree.FirstChild(0); root != 0; root = tree.NextSibling(root))
        if (tree.ItemText(root) == text) return root;
    return 0;
}

} // namespace

// The drawing keeps the pointer without owning the tree, and passing null detaches it. The three
// roots are found again later by their text, so whatever labels are inserted here must be the same
// constants that FindRoot is given.
void CDraw::FillLibraryTree(LibraryTreeControl* tree) {
    m_libraryTree = tree;
    if (tree == nullptr) return;
    tree->DeleteAllItems();
    for (const char* root : {kInMemoryBlocksRoot, kLocalBlocksRoot, kRemoteBlocksRoot})
        tree->InsertItem(0, root, kLibraryImageNode, kLibraryImageNodeSelected);
}

// Parses the table on each call. A caller that reads several items from the same bytes does better
// to keep the table and use the overload below.
std::unique_ptr<CFigure> ReadNamedLibraryItem(CDC* dc, const std::vector<std::uint8_t>& bytes,
                                              const std::string& item) {
    LibraryTable table;
    if (ReadLibraryTable(bytes, table, true) != LibraryTableResult::kOk) return nullptr;
    return ReadNamedLibraryItem(dc, bytes, table, item);
}

// The table must have been read from these same bytes, because its offsets point into them. The
// name is matched exactly, the first of several equal entries wins, and null is returned for a
// name that is not in the table.
std::unique_ptr<CFigure> ReadNamedLibraryItem(CDC* dc, const std::vector<std::uint8_t>& bytes,
                                              const LibraryTable& table, const std::string& item) {
    const auto entry = std::find_if(table.entries.begin(), table.entries.end(),
                                    [&](const FigureTableEntry& e) { return e.name == item; });
    if (entry == table.entries.end()) return nullptr;
    // Both scopes have to be open before the record is read and last until the return, so the
    // figure loads under the version its table gives.
    NativeFileScope native;
    FileVersionScope scope(table.version);
    ByteReader file(bytes);
    file.Seek(static_cast<std::uint32_t>(entry->offset));
    // Reading it moves the position past its four bytes to the record proper; the type itself is
    // taken from the table entry.
    file.ReadI32(); // the record's own copy of the type code
    return file.Ok() ? LoadFigureOfType(dc, file, entry->typeCode) : nullptr;
}

// One cache holds one library. The attempt is remembered along with its outcome, so a library that
// failed to load is not tried again until another name is asked for. While the name stays the
// same, the file on disk is not looked at again.
void ReadLibraryFileCache(LibraryFileCache& cache, const std::string& library) {
    if (cache.tried && cache.library == library) return;
    cache = LibraryFileCache{};
    cache.library = library;
    cache.tried = true;
    const std::string path = LibraryFilePath(library);
    std::error_code exists;
    std::string error;
    // The tests run left to right and stop at the first failure: the table can only be parsed once
    // the bytes are in the cache. Callers check ok before they use bytes or table.
    cache.ok = !path.empty() && std::filesystem::is_regular_file(path, exists) &&
               ReadWholeFile(path, cache.bytes, error) &&
               ReadLibraryTable(cache.bytes, cache.table, true) == LibraryTableResult::kOk;
}

// The tree must be set first: AddLibraryFileToTree does nothing without one, and filling it clears
// what was there before.
void FillLibraryTreeFromFolders(CDraw& drawing, LibraryTreeControl* tree, CDC* dc) {
    drawing.FillLibraryTree(tree);
    LoadDxfLibraries(drawing, dc);
    for (const std::string& path : ListLibraryFiles())
        drawing.AddLibraryFileToTree(path);
}

// Compares before clearing, so a tree that goes away late does not detach another one set since.
void CDraw::ForgetLibraryTree(const LibraryTreeControl* tree) {
    if (m_libraryTree == tree) m_libraryTree = nullptr;
}

// The library's blocks must already be at the end of m_memoryBlocks, from firstBlock on. With 5
// blocks before the import and 8 after it, firstBlock is 5 and blocks 5, 6 and 7 are listed.
void CDraw::AddDxfLibraryToTree(const std::string& path, std::size_t firstBlock) {
    if (m_libraryTree == nullptr) return;
    const LibraryTreeItem local = FindRoot(*m_libraryTree, kLocalBlocksRoot);
    if (local == 0) return;
    const LibraryTreeItem node =
        m_libraryTree->InsertItem(local, LibraryTitle(path), kLibraryImageNode, kLibraryImageNodeSelected);
    if (node == 0) return;
    for (std::size_t i = firstBlock; i < m_memoryBlocks.size(); ++i)
        if (m_memoryBlocks[i]) m_libraryTree->InsertItem(node, m_memoryBlocks[i]->GetName(), kLibraryImageItem, kLibraryImageItem);
}

void CDraw::AddLibraryFileToTree(const std::string& path) {
    if (m_libraryTree == nullptr) return;
    const LibraryTreeItem local = FindRoot(*m_libraryTree, kLocalBlocksRoot);
    if (local == 0) return;
    const LibraryTreeItem node =
        m_libraryTree->InsertItem(local, LibraryTitle(path), kLibraryImageNode, kLibraryImageNodeSelected);
    if (node == 0) return;
    // Only the table is read, not the records (a library of pictures runs
    // to a gigabyte); a file that cannot be read leaves the node empty.
    for (const std::string& name : ReadLibraryItemNames(path))
        m_libraryTree->InsertItem(node, name, kLibraryImageItem, kLibraryImageItem);
}

// Drops the nodes that carry this file's title, ignoring case, and lists the file afresh if it is
// still on disk. The same call therefore serves a new, a changed and a deleted library.
void CDraw::RefreshLocalBlocks(const std::string& path) {
    if (m_libraryTree == nullptr) return;
    const std::string name = LibraryTitle(path);
    for (LibraryTreeItem root = m_libraryTree->FirstChild(0); root != 0; root = m_libraryTree->NextSibling(root)) {
        if (m_libraryTree->ItemText(root) != kLocalBlocksRoot) continue;
        LibraryTreeItem node = m_libraryTree->FirstChild(root);
        while (node != 0) {
            // Taken before the deletion, since a deleted item can no longer be asked for its
            // sibling.
            const LibraryTreeItem next = m_libraryTree->NextSibling(node);
            if (EqualNoCase(m_libraryTree->ItemText(node), name)) m_libraryTree->DeleteItem(node);
            node = next;
        }
    }
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) AddLibraryFileToTree(path);
}

// A block of exactly this name is reused and redefined, otherwise one is made. m_memoryBlocks owns
// the block; the returned pointer survives growth of the vector because the vector holds pointers,
// not the blocks themselves.
CLibS* CDraw::DefineBlock(const std::string& name, const std::string& layer, const std::string& id,
                          const CVector& position) {
    CLibS* block = nullptr;
    for (auto it = m_memoryBlocks.begin(); block == nullptr && it != m_memoryBlocks.end(); ++it)
        if (*it && (*it)->GetName() == name) block = it->get();
    if (block == nullptr) {
        m_memoryBlocks.push_back(std::make_unique<CLibS>(name));
        block = m_memoryBlocks.back().get();
    }
    SetBlockDefinition(*block, layer, id, position);
    ListMemoryBlock(name);
    return block;
}

void CDraw::SetBlockDefinition(CLibS& block, const std::string& layer, const std::string& id,
                               const CVector& position) {
    // A layer the drawing does not know yet: the current layer's record under
    // that name (a default record would hide the block).
    LayerRecord record = m_currentLayer;
    record.name = layer;
    for (const LayerRecord& known : m_layers)
        if (known.name == layer) record = known;
    block.SetLayer(record);
    block.SetId(id);
    // Keyed by the block's address, so defining the same block again replaces its base position.
    m_dxfBlockBases[&block] = position;
}

void CDraw::ListMemoryBlock(const std::string& name) {
    if (m_libraryTree == nullptr) return;
    const LibraryTreeItem memory = FindRoot(*m_libraryTree, kInMemoryBlocksRoot);
    if (memory != 0) m_libraryTree->InsertItem(memory, name, kLibraryImageItem, kLibraryImageItem);
}

// Returns how many figures were placed. Memory blocks of the item's name are tried first whatever
// the library, then the library's file unless the library is the in-memory root. In capture mode,
// with m_insertResult set, the first figure ends the run.
int CDraw::InsertBlock(CDC* dc, const std::string& library, const std::string& item, CVector point,
                       LibraryFileCache* cache) {
    int inserted = 0;
    // Each new figure: selected, centred on the point, then captured or added.
    // Answers whether insertion goes on.
    const auto place = [&](std::unique_ptr<CFigure> figure, bool fromFile) {
        figure->SetId(std::to_string(m_nameCounter));
        figure->SetLayer(m_currentLayer);
        figure->PublishCenter();
        figure->Refresh();
        figure->SetSelectState(1);
        figure->SetSelected(1);
        figure->CenterAt(point);
        if (fromFile) figure->Refresh();
        // In capture mode the figure goes to whoever set the pointer, and the drawing's figures,
        // selection and dirty flag stay as they were. Stopping here matters: a second figure would
        // overwrite the first pointer and leak it.
        if (m_insertResult != nullptr) {
            *m_insertResult = figure.release();
            ++inserted;
            return false;
        }
        CFigure* added = AddOwnedFigure(std::move(figure));
        // A figure that was not added is not counted, but the search goes on.
        if (added == nullptr) return true;
        m_selection.push_back(added);
        m_dirty = true;
        ++inserted;
        return true;
    };

    for (std::size_t i = 0; i < m_memoryBlocks.size(); ++i) {
        CLibS* block = m_memoryBlocks[i].get();
        if (block == nullptr || block->GetName() != item) continue;
        const CVector centre = block->GetCenter();
        std::unique_ptr<CFigure> copy = block->CloneMovedBy(centre, centre);
        if (copy && !place(std::move(copy), false)) return inserted;
    }
    if (library == kInMemoryBlocksRoot) return inserted;

    LibraryFileCache own;
    // A caller that inserts many items of one library passes its own cache, so the file is read
    // and parsed once; otherwise the local one lasts for this call.
    LibraryFileCache& file = cache ? *cache : own;
    ReadLibraryFileCache(file, library);
    if (!file.ok) return inserted;
    std::unique_ptr<CFigure> figure = ReadNamedLibraryItem(dc, file.bytes, file.table, item);
    if (figure) place(std::move(figure), true);
    return inserted;
}

// Runs InsertBlock in capture mode at the origin and hands the figure to the caller. The result is
// null when neither memory nor the library's file yields the item.
std::unique_ptr<CFigure> CDraw::MakeBlockFigure(CDC* dc, const std::string& library, const std::string& item,
                                                LibraryFileCache* cache) {
    CFigure* captured = nullptr;
    m_insertResult = &captured;
    InsertBlock(dc, library, item, CVector(0, 0, 0, 1), cache);
    // The member points at a local variable, so it must be cleared before the return; left set, it
    // would dangle and later insertions would write through it.
    m_insertResult = nullptr;
    return std::unique_ptr<CFigure>(captured);
}
