/*
 * Builds the strip as a borderless frame filled with the button colour: a clear button, then a
 * plain-text label that takes all the spare width, with the button's clicks passed straight on as
 * clearRequested.
 */
#include "grid/FilterBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace qvlgui {

FilterBar::FilterBar(QWidget* parent) : QFrame(parent), FText(new QLabel(this)), FClear(new QToolButton(this)) {
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(6);
  FClear->setText(QStringLiteral("\u00D7"));
  FClear->setAutoRaise(true);
  FClear->setToolTip(QStringLiteral("Clear Filter"));
  // Plain text, so a filter description holding '<' or '&' is never read as markup.
  FText->setTextFormat(Qt::PlainText);
  layout->addWidget(FClear);
  layout->addWidget(FText, 1);
  connect(FClear, &QToolButton::clicked, this, &FilterBar::clearRequested);
}

void FilterBar::SetText(const QString& text) { FText->setText(text); }

QString FilterBar::Text() const { return FText->text(); }

}  // namespace qvlgui
