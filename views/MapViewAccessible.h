#pragma once

class MapView;

// Makes Qt hand out the map's own accessible interface for every MapView: the map as a list
// named by the widget's accessible name, one child per province outline named "PLATE NAME",
// with its extents on the screen, selected while current, and a press (or focus) action that
// makes it current as a click does.
void installMapAccessibility();

// Tells a screen reader that the current province went from `before` to `now` (0 for none)
// and, while the map has the focus, that the focus is on it.
void tellMapCurrentChanged(MapView* map, int before, int now);
