#pragma once

#include "core/graphics/rkImageAtlas.h"
#include "utility/rkRef.h"

#include <memory>
#include <string>

class rkLibrary;

// An element library over its image atlas. The binary file is named after the resource, the atlas
// after the file name when one is given: several libraries can share one atlas. At content scale 2
// the "_hd" atlas and library are read when the atlas exists.
class rkElementRes : public rkRef {
public:
    rkElementRes();

    [[nodiscard]] bool Load(const std::string& name, const char* fileName);

    rkLibrary* GetLibrary() const { return m_library.get(); }
    const rkImageAtlas& GetAtlas() const { return m_atlas; }
    bool IsHighResolution() const { return m_highResolution; }
    const std::string& GetName() const { return m_name; }

protected:
    ~rkElementRes() override;

private:
    std::unique_ptr<rkLibrary> m_library;
    rkImageAtlas m_atlas;
    bool m_highResolution = false;
    std::string m_name;
};
