#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Makes and deletes one object of a class, for a registry that creates objects by name.
template <class Base> class ICreator {
public:
    virtual ~ICreator() = default;
    virtual Base* Create() = 0;
    virtual void Destroy(Base* object) { delete object; }
};

template <class Base, class T> class CCreator final : public ICreator<Base> {
public:
    Base* Create() override { return new T(); }
};

template <class Base> class ICreatorMgr {
public:
    virtual ~ICreatorMgr() = default;
    virtual int Register(const std::string& name, ICreator<Base>* creator) = 0;
    virtual int Unregister(const std::string& name) = 0;
    virtual ICreator<Base>* Find(const std::string& name) const = 0;
    [[nodiscard]] virtual Base* Create(const std::string& name) const = 0;
};

// The hash of a registered name: h = h * 131 + c over its bytes (signed), top bit cleared.
int32_t CreatorNameHash(const std::string& name);

// A chained hash table of creators by name (case matters). It starts with 3 buckets and grows to
// 2n + 1 whenever it holds as many entries as buckets. A name registered twice has two entries,
// the newer found first. The creators are not owned.
template <class Base> class CCreatorMgr final : public ICreatorMgr<Base> {
public:
    CCreatorMgr() : m_buckets(3) {}

    int Register(const std::string& name, ICreator<Base>* creator) override
    {
        auto entry = std::make_unique<Entry>();
        entry->hash = CreatorNameHash(name);
        entry->name = name;
        entry->creator = creator;
        Link(std::move(entry));
        if (++m_count == static_cast<int>(m_buckets.size()))
            Grow();
        return m_count;
    }

    int Unregister(const std::string& name) override
    {
        const int32_t hash = CreatorNameHash(name);
        for (std::unique_ptr<Entry>* link = &m_buckets[BucketOf(hash)]; *link; link = &(*link)->next) {
            if ((*link)->hash == hash && (*link)->name == name) {
                *link = std::move((*link)->next);
                if (m_count > 0)
                    --m_count;
                break;
            }
        }
        return m_count;
    }

    ICreator<Base>* Find(const std::string& name) const override
    {
        const int32_t hash = CreatorNameHash(name);
        for (const Entry* entry = m_buckets[BucketOf(hash)].get(); entry; entry = entry->next.get()) {
            if (entry->hash == hash && entry->name == name)
                return entry->creator;
        }
        return nullptr;
    }

    [[nodiscard]] Base* Create(const std::string& name) const override
    {
        ICreator<Base>* creator = Find(name);
        return creator ? creator->Create() : nullptr;
    }

    int GetBucketCount() const { return static_cast<int>(m_buckets.size()); }
    int GetCount() const { return m_count; }

private:
    struct Entry {
        int32_t hash = 0;
        std::string name;
        ICreator<Base>* creator = nullptr;
        std::unique_ptr<Entry> next;
    };

    size_t BucketOf(int32_t hash) const { return static_cast<size_t>(hash) % m_buckets.size(); }

    void Link(std::unique_ptr<Entry> entry)
    {
        std::unique_ptr<Entry>& head = m_buckets[BucketOf(entry->hash)];
        entry->next = std::move(head);
        head = std::move(entry);
    }

    void Grow()
    {
        std::vector<std::unique_ptr<Entry>> old = std::move(m_buckets);
        m_buckets = std::vector<std::unique_ptr<Entry>>(2 * old.size() + 1);
        for (std::unique_ptr<Entry>& chain : old) {
            while (chain) {
                std::unique_ptr<Entry> entry = std::move(chain);
                chain = std::move(entry->next);
                Link(std::move(entry));
            }
        }
    }

    std::vector<std::unique_ptr<Entry>> m_buckets;
    int m_count = 0;
};
