#pragma once

#include "utility/Assert.h"

#include <utility>

// Intrusive reference count shared by engine resources. Counts are plain integers: resources
// are retained and released on the main thread only.
class rkRef {
public:
    rkRef() = default;
    rkRef(const rkRef&) = delete;
    rkRef& operator=(const rkRef&) = delete;

    void Retain() { ++m_refCount; }
    // The release that takes the count from 1 deletes the object.
    void Release()
    {
        if (--m_refCount == 0)
            delete this;
    }
    int GetRefCount() const { return m_refCount; }

protected:
    virtual ~rkRef() = default;

private:
    int m_refCount = 1;
};

// Holds one reference of an rkRef object: retains on copy, releases on destruction.
template <typename T>
class rkRefPtr {
public:
    rkRefPtr() = default;
    // Takes over a reference the caller already owns (a new object's initial count, or the one a
    // cache's get operation retained).
    static rkRefPtr Adopt(T* object) { return rkRefPtr(object); }
    // Adds a reference of its own.
    static rkRefPtr Share(T* object)
    {
        if (object)
            object->Retain();
        return rkRefPtr(object);
    }

    rkRefPtr(const rkRefPtr& other) : m_object(other.m_object)
    {
        if (m_object)
            m_object->Retain();
    }
    rkRefPtr(rkRefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    rkRefPtr& operator=(rkRefPtr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~rkRefPtr() { Reset(); }

    void Reset()
    {
        if (T* object = std::exchange(m_object, nullptr))
            object->Release();
    }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    explicit rkRefPtr(T* object) : m_object(object) {}
    T* m_object = nullptr;
};
