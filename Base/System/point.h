// Small plain points shared by the controllers and the splines.
#pragma once

struct Point2 {
    float x, y;
};

struct Point3 {
    float x, y, z;
};
