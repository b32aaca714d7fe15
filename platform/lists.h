// Ordered record lists: fixed-size records in insertion order with a current
// position, as the effects walk them once per frame.
//
//   list.Reset();
//   while (list.Next()) {
//       Letter& letter = *list.Current();
//       ...
//       if (gone) list.DeleteCurrent();   // the next Next() gives the record that followed
//   }
//
// Records never move: a record's address stays valid until it is deleted,
// cleared or the list is released. Nodes come from blocks of kBlockRecords;
// deleted and cleared nodes are kept for reuse, so once a list has held its
// largest number of records, Append allocates nothing (effects append during
// their per-frame draw).
//
// Thread rule: a list belongs to the thread that uses it (the main thread for
// every list of the intro).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace plat {

template <typename Record>
class RecordList {
    static_assert(std::is_trivially_copyable_v<Record>, "records are plain data, zero-filled on append");

public:
    static constexpr size_t kBlockRecords = 64;

    RecordList() = default;
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;
    ~RecordList() { Release(); }

    // Empties the list (replacing what it held); its nodes are kept for reuse.
    void Create() { Clear(); }

    // Appends a zero-filled record after the current one, or at the end when
    // there is no current record (before the first or past the last), and
    // makes it current. Returns null only when memory runs out.
    Record* Append() {
        Node* node = TakeNode();
        if (!node) return nullptr;
        std::memset(static_cast<void*>(&node->record), 0, sizeof(Record));
        Node* after = current_ ? current_ : last_;
        node->previous = after;
        node->next = after ? after->next : first_;
        if (node->next) node->next->previous = node; else last_ = node;
        if (after) after->next = node; else first_ = node;
        current_ = node;
        beforeFirst_ = false;
        ++count_;
        return &node->record;
    }

    // Positions before the first record.
    void Reset() {
        current_ = nullptr;
        beforeFirst_ = true;
    }

    // Advances to the following record; false (and no current record) past
    // the last one.
    bool Next() {
        current_ = beforeFirst_ ? first_ : (current_ ? current_->next : nullptr);
        beforeFirst_ = false;
        return current_ != nullptr;
    }

    // The current record, null when there is none.
    Record* Current() const { return current_ ? &current_->record : nullptr; }

    // Deletes the current record. The position moves back to the record
    // before it (or before the first), so that Next continues with the record
    // that followed the deleted one. Nothing happens without a current record.
    void DeleteCurrent() {
        Node* node = current_;
        if (!node) return;
        if (node->previous) node->previous->next = node->next; else first_ = node->next;
        if (node->next) node->next->previous = node->previous; else last_ = node->previous;
        current_ = node->previous;
        beforeFirst_ = current_ == nullptr;
        node->next = free_;
        free_ = node;
        --count_;
    }

    // Deletes every record; the nodes are kept for reuse.
    void Clear() {
        while (first_) {
            Node* node = first_;
            first_ = node->next;
            node->next = free_;
            free_ = node;
        }
        last_ = current_ = nullptr;
        beforeFirst_ = true;
        count_ = 0;
    }

    // Makes sure that `records` records fit without allocating.
    bool Reserve(size_t records) {
        while (capacity_ < records)
            if (!AddBlock()) return false;
        return true;
    }

    size_t Count() const { return count_; }
    // Records the list can hold without allocating.
    size_t Capacity() const { return capacity_; }

    // Frees every block; the list is empty and can be used again.
    void Release() {
        while (blocks_) {
            Block* block = blocks_;
            blocks_ = block->next;
            std::free(block);
        }
        first_ = last_ = current_ = free_ = nullptr;
        beforeFirst_ = true;
        count_ = capacity_ = 0;
    }

private:
    struct Node {
        Node* previous;
        Node* next;
        Record record;
    };
    struct Block {
        Block* next;
        Node nodes[kBlockRecords];
    };

    bool AddBlock() {
        auto* block = static_cast<Block*>(std::calloc(1, sizeof(Block)));
        if (!block) return false;
        block->next = blocks_;
        blocks_ = block;
        for (size_t i = kBlockRecords; i-- > 0;) {
            block->nodes[i].next = free_;
            free_ = &block->nodes[i];
        }
        capacity_ += kBlockRecords;
        return true;
    }

    Node* TakeNode() {
        if (!free_ && !AddBlock()) return nullptr;
        Node* node = free_;
        free_ = node->next;
        return node;
    }

    Node* first_ = nullptr;
    Node* last_ = nullptr;
    Node* current_ = nullptr;    // null: before the first (beforeFirst_) or past the last
    bool beforeFirst_ = true;
    Node* free_ = nullptr;       // reusable nodes, chained through next
    Block* blocks_ = nullptr;
    size_t count_ = 0;
    size_t capacity_ = 0;
};

}  // namespace plat
