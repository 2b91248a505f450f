#pragma once

// The map's tilted view, kept by the kernel's "Camera" entity: what draws over the map in map units
// (the fight numbers) makes it current first.
class IRotatedView {
public:
    virtual void ApplyRotatedView() const = 0;

protected:
    ~IRotatedView() = default;
};
