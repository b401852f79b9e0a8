#pragma once
// Shapes drawn on a Graphics beyond its own set: an oval outline and a
// filled polygon, in the graphics' fore colour.

class Graphics;

namespace GraphicsShapes {

// The outline of the oval inside the rectangle, one pen wide, smoothed.
void drawOval(Graphics& g, double x, double y, double w, double h);
// Fills the polygon through the points x0, y0, x1, y1, ... (count points).
void fillPolygon(Graphics& g, const double* xy, int count);

} // namespace GraphicsShapes
