// Messages, fatal errors and the two list types shared by the whole program.
#pragma once

#include <cstdint>
#include <string>

#include "Base/System/memory.h"

// A fault in the show's script or data, as a value: the file it names, the
// line in that file and what is wrong. The loader, --check, the preview core
// and the studio hand faults on as these and word them only where they are
// shown (Text), so nobody reads a line number back out of a message.
struct ShowFault {
    std::string file;     // "" when the fault names no file of its own
    int32_t line = 0;     // 1 and up; 0 when it names no line
    std::string message;  // what is wrong

    bool IsEmpty() const { return file.empty() && message.empty(); }
    // "<file>, line N: <message>", "<file>: <message>" without a line, the
    // message alone without a file.
    std::string Text() const;
};

// Ends the program: prints "Fatal Error: <message>" on stderr, shows it in a
// message box while a window is open, then exits with code 1 through the
// normal process exit, so the teardown of the static services runs.
[[noreturn]] void FatalError(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
// The same for a fault that names its file and line: the message printed is
// its Text(), the hook gets the value itself.
[[noreturn]] void FatalFault(const ShowFault& fault);

// A non-fatal warning with the source position it concerns, on stderr as
// "[MSG] <file> <line> : <message>". The program goes on.
void DebugMessage(const char* message, const char* file, int line);

// The platform layer installs this while a window is open, so a fatal error is
// also shown to a viewer who has no terminal. Null: stderr only.
using FatalErrorBox = void (*)(const char* title, const char* message);
void SetFatalErrorBox(FatalErrorBox box);

// Code that must outlive a fatal error (the script check, the preview, the
// fuzzers) installs a hook: it gets the fault before anything is printed and
// may throw to unwind (ThrowShowFault). When it returns, the program ends as
// usual. Null: none. Returns the hook that was installed before.
using FatalErrorHook = void (*)(const ShowFault& fault);
FatalErrorHook SetFatalErrorHook(FatalErrorHook hook);
// The hook that unwinds: throws the fault itself, to be caught as a
// `const ShowFault&`.
[[noreturn]] void ThrowShowFault(const ShowFault& fault);

// Installs a hook for as long as it lives, then puts back the one that was
// there before it, so guards nest: a check run inside the preview leaves the
// preview's own guard in place when it ends.
class FatalErrorGuard {
public:
    explicit FatalErrorGuard(FatalErrorHook hook = ThrowShowFault) : outer(SetFatalErrorHook(hook)) {}
    ~FatalErrorGuard() { SetFatalErrorHook(outer); }
    FatalErrorGuard(const FatalErrorGuard&) = delete;
    FatalErrorGuard& operator=(const FatalErrorGuard&) = delete;

private:
    FatalErrorHook outer;
};

// The walk shared by List and SortedList: a singly linked chain of item
// pointers (not owned) behind a sentinel node, with one shared iteration
// cursor, and a pointer to the last node so that appending takes constant time
// however long the list (a script may declare thousands of instances). The
// sentinel comes from the memory manager, element nodes from the process heap.
// A null item ends every walk, so items are never null. Only one walk of a list
// may run at a time:
//     for (T* item = list.First(); item; item = list.Next()) ...
template <class T, class Node>
class ListChain {
public:
    ListChain() {
        head = static_cast<Node*>(gMemoryManager.Alloc(sizeof(Node), "Base\\System\\utils", __LINE__));
        *head = Node{};
        cursor = head;
        tail = head;
    }
    ~ListChain() {
        Clear();
        gMemoryManager.Free(head, "Base\\System\\utils", __LINE__);
    }
    ListChain(const ListChain&) = delete;
    ListChain& operator=(const ListChain&) = delete;

    // Unlinks the node holding item. A cursor standing on it moves to the node
    // before, so a walk that removes its current item goes on correctly.
    void Remove(T* item) {
        for (Node* prev = head; prev->next; prev = prev->next) {
            Node* node = prev->next;
            if (node->item != item) continue;
            prev->next = node->next;
            if (cursor == node) cursor = prev;
            if (tail == node) tail = prev;
            delete node;
            return;
        }
    }

    void Clear() {
        Node* node = head->next;
        while (node) {
            Node* next = node->next;
            delete node;
            node = next;
        }
        head->next = nullptr;
        cursor = head;
        tail = head;
    }

    T* First() {
        cursor = head;
        return Next();
    }
    T* Next() {
        Node* node = cursor->next;
        if (!node) return nullptr;
        cursor = node;
        return node->item;
    }
    bool IsEmpty() const { return head->next == nullptr; }

protected:
    Node* head;
    Node* cursor;
    Node* tail;  // the last node; head when empty
};

template <class T>
struct ListNode {
    T* item = nullptr;
    ListNode* next = nullptr;
};

template <class T>
struct SortedListNode {
    T* item = nullptr;
    int32_t key = 0;
    SortedListNode* next = nullptr;
};

// A list in the order items were appended.
template <class T>
class List : public ListChain<T, ListNode<T>> {
public:
    void Append(T* item) {
        this->tail->next = new ListNode<T>{item, nullptr};
        this->tail = this->tail->next;
    }
};

// A list in ascending key order. A new node goes before the first node whose
// key is greater than or equal to its own: among equal keys the newest comes
// first.
template <class T>
class SortedList : public ListChain<T, SortedListNode<T>> {
public:
    void Insert(T* item, int32_t key) {
        SortedListNode<T>* prev = this->head;
        while (prev->next && prev->next->key < key) prev = prev->next;
        prev->next = new SortedListNode<T>{item, key, prev->next};
        if (this->tail == prev) this->tail = prev->next;
    }
};
