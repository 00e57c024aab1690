#pragma once

#include <QHash>

class Connection;

// How many districts each province has, keyed by plate number; provinces without districts
// are absent. One grouped query over the district table. Empty when the connection is closed
// or the query fails: the counts are only shown, never relied on.
QHash<int, int> districtCountsByPlate(const Connection& connection);
