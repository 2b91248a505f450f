#pragma once

#include "core/graphics/rkShapeMask.h"
#include "utility/rkRef.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The hit-test masks of one shape set: name + ".shp" holds the masks back to back with no header,
// name + ".xml" lists them ("Images" with "Image" children: name, w, h) in the same order.
class rkShapeRes : public rkRef {
public:
    rkShapeRes() = default;

    // False when either file is missing or the masks cannot be read. A list that claims more bytes
    // than the mask file holds ends at the last whole mask.
    [[nodiscard]] bool Load(const std::string& name);

    // Null for a name the set does not have.
    const rkShapeMask* GetMask(const std::string& shape) const;
    const std::string& GetName() const { return m_name; }
    int GetMaskCount() const { return static_cast<int>(m_masks.size()); }

protected:
    ~rkShapeRes() override = default;

private:
    std::string m_name;
    std::map<std::string, rkShapeMask> m_masks;
    std::vector<uint8_t> m_data;
};
