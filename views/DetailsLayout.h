#pragma once

#include <QString>

class DataSource;
class DBEdit;
class EffectLabel;
class QWidget;

// The details views' building blocks: a caption label (soft-shadow effect label, 21 px
// high, 11 px) and the disabled value box beside it, which takes the caption as its
// accessible name.
EffectLabel* captionLabel(QWidget* parent, const char* name, const QString& caption, int left, int top, int width);
DBEdit* valueBox(QWidget* parent, const char* name, DataSource* source, const QString& field, int left, int top,
                 int width, bool bold, EffectLabel* caption);
