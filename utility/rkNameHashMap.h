#pragma once

#include "utility/Assert.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The engine's name hash: h = h * 131 + byte over the name's bytes taken as signed, wrapping in
// 32 bits, with the sign bit cleared at the end. The empty name hashes to 0.
uint32_t rkNameHash(const char* name);

// A chained hash map from names to values. It starts with 3 buckets and grows to 2n + 1 as soon
// as it holds as many nodes as buckets, so chains stay at about one node. Iteration runs bucket
// by bucket and, within a bucket, newest first; a growth re-inserts the nodes at the heads of
// their new chains in the order it visits them. Saved files follow this order, so the hash, the
// bucket choice and the growth are fixed. Names with the same hash are told apart by their key.
template <typename T> class rkNameHashMap {
public:
    rkNameHashMap() : m_buckets(3) {}
    ~rkNameHashMap() { Clear(); }
    rkNameHashMap(const rkNameHashMap&) = delete;
    rkNameHashMap& operator=(const rkNameHashMap&) = delete;

    T* Find(const char* name)
    {
        Node* node = FindNode(name, rkNameHash(name));
        return node ? &node->value : nullptr;
    }
    const T* Find(const char* name) const { return const_cast<rkNameHashMap*>(this)->Find(name); }

    // The name must not be in the map yet.
    T& Insert(const char* name, T value)
    {
        const uint32_t hash = rkNameHash(name);
        RK_ASSERT(FindNode(name, hash) == nullptr);
        auto node = std::make_unique<Node>(Node{hash, name, std::move(value), nullptr});
        T& inserted = node->value;
        std::unique_ptr<Node>& head = m_buckets[BucketOf(hash)];
        node->next = std::move(head);
        head = std::move(node);
        if (++m_count == BucketCount())
            Grow();
        return inserted;
    }

    int Count() const { return m_count; }
    int BucketCount() const { return static_cast<int>(m_buckets.size()); }

    // Removes every node; the bucket array keeps its size.
    void Clear()
    {
        // Nodes are freed one by one rather than by a chain of destructors, so that a long chain
        // of names sharing a hash cannot exhaust the stack.
        for (std::unique_ptr<Node>& head : m_buckets) {
            while (head)
                head = std::move(head->next);
        }
        m_count = 0;
        m_cursor = nullptr;
    }

    // Starts an iteration; null when the map is empty.
    T* First()
    {
        m_cursor = HeadFrom(0);
        return m_cursor ? &m_cursor->value : nullptr;
    }

    // The next value of the iteration, null at its end. Nodes never move in memory, so the cursor
    // survives insertions; it finds its bucket again from its hash.
    T* Next()
    {
        if (!m_cursor)
            return nullptr;
        m_cursor = m_cursor->next ? m_cursor->next.get() : HeadFrom(BucketOf(m_cursor->hash) + 1);
        return m_cursor ? &m_cursor->value : nullptr;
    }

    // Visits (key, value) in iteration order without touching the First/Next cursor.
    template <typename Visit> void ForEach(Visit&& visit) const
    {
        for (const std::unique_ptr<Node>& head : m_buckets) {
            for (const Node* node = head.get(); node; node = node->next.get())
                visit(node->key, node->value);
        }
    }

private:
    struct Node {
        uint32_t hash = 0;
        std::string key;
        T value;
        std::unique_ptr<Node> next;
    };

    int BucketOf(uint32_t hash) const { return static_cast<int>(hash % m_buckets.size()); }

    Node* FindNode(const char* name, uint32_t hash) const
    {
        for (Node* node = m_buckets[BucketOf(hash)].get(); node; node = node->next.get()) {
            if (node->hash == hash && node->key == name)
                return node;
        }
        return nullptr;
    }

    Node* HeadFrom(int bucket) const
    {
        for (; bucket < BucketCount(); ++bucket) {
            if (m_buckets[bucket])
                return m_buckets[bucket].get();
        }
        return nullptr;
    }

    void Grow()
    {
        std::vector<std::unique_ptr<Node>> buckets(m_buckets.size() * 2 + 1);
        for (std::unique_ptr<Node>& oldHead : m_buckets) {
            while (oldHead) {
                std::unique_ptr<Node> node = std::move(oldHead);
                oldHead = std::move(node->next);
                std::unique_ptr<Node>& head = buckets[node->hash % buckets.size()];
                node->next = std::move(head);
                head = std::move(node);
            }
        }
        m_buckets = std::move(buckets);
    }

    std::vector<std::unique_ptr<Node>> m_buckets;
    int m_count = 0;
    Node* m_cursor = nullptr;
};
