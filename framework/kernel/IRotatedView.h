#pragma once

// The map's tilted view, kept by the kernel's "Camera" entity: what draws over the map in map units
// (the fight numbers) makes it current first.
class IRotatedView {
public:
    virtual void ApplyRotatedView() const = 0;
    // Where a point of the tilted view lands in design space.
    virtual void ProjectRotated(float x, float y, float z, float& screenX, float& screenY) const = 0;

protected:
    ~IRotatedView() = default;
};
