#pragma once

#include "framework/battle/map/HexGrid.h"

// One of the seven passes that draw the battle map, run in slot order over the cells the camera
// shows (the map view widens them by two cells each side).
class ILayer {
public:
    virtual ~ILayer() = default;
    virtual void Update(const CellRange& cells, float dt) = 0;
    virtual void Render(const CellRange& cells) = 0;
};
