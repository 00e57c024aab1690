#pragma once

#include <QString>
#include <Qt>

class DataSource;
class DBEdit;
class EffectLabel;
class QFrame;
class QLabel;
class QWidget;

namespace DetailsLayout {

// The details views' building blocks: a caption label (soft-shadow effect label, 21 px
// high, 11 px; its text ends at left + width unless aligned left, where it starts at left) and the disabled value box
// beside it, which takes the caption as its accessible name.
EffectLabel* captionLabel(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                          Qt::Alignment alignment = Qt::AlignRight);
// A count label (effect label, 24 px high, 13 px bold) showing `text` until the first count comes.
EffectLabel* countLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int designWidth);
// Shows `text` in a count label, which grows to the right as far as the text needs and never
// narrows below `designWidth`; its left edge stays.
void setCountText(QLabel* label, const QString& text, int designWidth);
DBEdit* valueBox(QWidget* parent, const char* name, DataSource* source, const QString& field, int left, int top,
                 int width, bool bold, EffectLabel* caption);
// The framed panel at the right of a details view that holds its description editor.
QFrame* descriptionPanel(QWidget* parent, const char* name);

}   // namespace DetailsLayout
