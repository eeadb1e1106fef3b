// Alt and a letter reach one control only while no two texts of a window
// (or of one menu) carry that letter as their mnemonic. These collect the
// mnemonics a user can reach and name the letters that clash, for a test to
// compare with nothing.
#pragma once

#include <QChar>
#include <QList>
#include <QMultiMap>
#include <QString>

class QAction;
class QWidget;

namespace qvl::test {

// The mnemonic of text in upper case: the character after a single '&'
// ("E&xit" gives 'X'; "&&" is an ampersand of the text). A null QChar when
// text has none.
QChar MnemonicOf(const QString& text);

// The mnemonics of the controls under root that answer Alt: buttons, check
// and radio boxes, labels with a buddy, group box titles and tab texts,
// each letter with the texts that carry it. Controls hidden on purpose (a
// hidden list, a hidden tab) are left out; those on the tab page not shown
// at the moment count, since the user may show it.
QMultiMap<QChar, QString> Mnemonics(const QWidget* root);
// The same for the visible entries of a menu or a menu bar.
QMultiMap<QChar, QString> Mnemonics(const QList<QAction*>& actions);

// Each letter carried by more than one text, a line each ("X: E&xit,
// Fi&xed"); empty when all differ.
QString MnemonicClashes(const QMultiMap<QChar, QString>& mnemonics);

}  // namespace qvl::test
