#pragma once

#include "core/graphics/rkAffineTransform.h"
#include "utility/rkRef.h"

#include <cstdint>

// Game code's own drawing attached in place of a library item (rkElement::AttachItem): the element
// tree hands it the composed matrix and colour wherever that item would have drawn.
class rkItem : public rkRef {
public:
    virtual void Draw(const rkAffineTransform& matrix, uint32_t& color);
    virtual void Update(float seconds);

protected:
    ~rkItem() override = default;
};
