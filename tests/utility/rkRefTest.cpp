/*
 * Checks that an rkRef object starts with one reference and is deleted on the last release, and
 * how rkRefPtr handles change the count when adopted, copied, moved or shared.
 */
#include "utility/rkRef.h"

#include <gtest/gtest.h>

namespace {

class Counted : public rkRef {
public:
    explicit Counted(bool* deleted) : m_deleted(deleted) {}

protected:
    // Sets a flag that lives outside the object, so a test can still read it after the deletion.
    ~Counted() override { *m_deleted = true; }

private:
    bool* m_deleted = nullptr;
};

TEST(rkRef, LastReleaseDeletesTheObject)
{
    bool deleted = false;
    Counted* object = new Counted(&deleted);
    EXPECT_EQ(object->GetRefCount(), 1);
    object->Retain();
    object->Release();
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_FALSE(deleted);
    object->Release();
    EXPECT_TRUE(deleted);
}

TEST(rkRefPtr, CopiesShareAndTheLastHandleReleases)
{
    bool deleted = false;
    {
        // Adopt takes over the reference the new object starts with, so the count stays 1; Share
        // below adds one.
        rkRefPtr<Counted> first = rkRefPtr<Counted>::Adopt(new Counted(&deleted));
        EXPECT_EQ(first->GetRefCount(), 1);
        {
            rkRefPtr<Counted> second = first;
            EXPECT_EQ(first->GetRefCount(), 2);
            rkRefPtr<Counted> moved = std::move(second);
            EXPECT_EQ(first->GetRefCount(), 2);
            EXPECT_FALSE(second);
        }
        EXPECT_EQ(first->GetRefCount(), 1);
        rkRefPtr<Counted> shared = rkRefPtr<Counted>::Share(first.Get());
        EXPECT_EQ(first->GetRefCount(), 2);
    }
    EXPECT_TRUE(deleted);
}

} // namespace
