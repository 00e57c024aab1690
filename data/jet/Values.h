#pragma once

#include "Schema.h"

#include <QVariant>

// The importer's reading of what the reader process sends: a column's type as the program's
// schema check names it, and each value.
namespace Jet::detail {

struct SourceColumn;
class TextCodec;

FieldType fieldTypeOf(int jetType, bool autoNumber);

// One value as the reader sent it; false when it is too short for its type.
bool decodeValue(const SourceColumn& c, const unsigned char* p, int n, const TextCodec& codec, QVariant* value);

}   // namespace Jet::detail
