#include "shell/OptionsDialog.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "shell/Options.h"
#include "util/UserDialogs.h"

namespace qvlgui {

namespace {

// The dialog's own icon: a ticked box, painted so it is crisp at any size.
QIcon OptionsIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    p.setPen(QPen(QColor(30, 50, 110), 1));
    p.setBrush(QColor(235, 240, 250));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
    QPainterPath tick;
    tick.moveTo(4, 8.5);
    tick.lineTo(7, 11.5);
    tick.lineTo(12.5, 4.5);
    p.setPen(QPen(QColor(20, 120, 40), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

// A check box whose caption stands left of the box.
QCheckBox* CaptionLeftCheckBox(const QString& text, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setLayoutDirection(Qt::RightToLeft);
  return box;
}

}  // namespace

OptionsDialog::OptionsDialog(Options& options, QWidget* parent) : QDialog(parent), FOptions(options) {
  setWindowTitle(QStringLiteral("Quorvale Options"));
  setWindowIcon(OptionsIcon());
  // A fixed dialog with only a close box.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  cxPageControl1 = new QTabWidget(this);
  cxTabSheet1 = new QWidget;
  cxPageControl1->addTab(cxTabSheet1, QStringLiteral("General"));

  cxGroupBox1 = new QGroupBox(QStringLiteral("Editor Options: "), cxTabSheet1);
  cb199 = CaptionLeftCheckBox(QStringLiteral("Large Attribute &Values:"), cxGroupBox1);
  cb199->setToolTip(QStringLiteral("When checked, enables attributes values up to 127"));
  cb199->setStatusTip(cb199->toolTip());
  cbAutoBackup = CaptionLeftCheckBox(QStringLiteral("&Auto-Backup Files:"), cxGroupBox1);
  cbAutoBackup->setToolTip(
      QStringLiteral("Automatically copy opened file to backup folder in case editing causes corruption"));
  cbAutoBackup->setStatusTip(cbAutoBackup->toolTip());

  // The folder is shown whole in a read-only box the user can scroll and
  // copy from: it is long wherever it lies.
  lblBackupFolder = new QLabel(QStringLiteral("Backup Folder:"), cxGroupBox1);
  edBackupFolder = new QLineEdit(cxGroupBox1);
  edBackupFolder->setObjectName(QStringLiteral("edBackupFolder"));
  edBackupFolder->setReadOnly(true);
  edBackupFolder->setMinimumWidth(280);
  lblBackupFolder->setBuddy(edBackupFolder);
  btnOpenBackupFolder = new QPushButton(QStringLiteral("O&pen"), cxGroupBox1);
  btnOpenBackupFolder->setObjectName(QStringLiteral("btnOpenBackupFolder"));
  btnOpenBackupFolder->setToolTip(QStringLiteral("Show the backup folder"));
  btnOpenBackupFolder->setAutoDefault(false);
  connect(btnOpenBackupFolder, &QPushButton::clicked, this, &OptionsDialog::btnOpenBackupFolderClick);
  OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

  // Both boxes share the width of the longer caption, so that the boxes
  // line up under each other right after the captions.
  auto* boxes = new QVBoxLayout;
  boxes->addWidget(cb199);
  boxes->addWidget(cbAutoBackup);
  auto* flags = new QHBoxLayout;
  flags->addLayout(boxes);
  flags->addStretch();
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(lblBackupFolder);
  folderRow->addWidget(edBackupFolder, 1);
  folderRow->addWidget(btnOpenBackupFolder);
  auto* groupLayout = new QVBoxLayout(cxGroupBox1);
  groupLayout->addLayout(flags);
  groupLayout->addLayout(folderRow);
  groupLayout->addStretch();
  auto* pageLayout = new QVBoxLayout(cxTabSheet1);
  pageLayout->addWidget(cxGroupBox1);

  btnPanel = new QWidget(this);
  btnPanel->setFixedHeight(48);
  btnOK = new QPushButton(QStringLiteral("&OK"), btnPanel);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), btnPanel);
  auto* buttons = new QHBoxLayout(btnPanel);
  buttons->setContentsMargins(8, 0, 8, 0);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  connect(btnOK, &QPushButton::clicked, this, &OptionsDialog::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &OptionsDialog::btnCancelClick);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 0);
  layout->setSpacing(0);
  layout->addWidget(cxPageControl1);
  layout->addWidget(btnPanel);

  // 335 x 194 is the designed size; larger fonts get what they need.
  setFixedSize(sizeHint().expandedTo(QSize(335, 194)));
  QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  if (screen) move(screen->availableGeometry().center() - rect().center());
}

bool OptionsDialog::Execute() {
  cb199->setChecked(FOptions.LargeValues);
  cbAutoBackup->setChecked(FOptions.AutoBackup);
  edBackupFolder->setText(QDir::toNativeSeparators(FOptions.BackupFolderInUse()));
  edBackupFolder->setCursorPosition(0);
  edBackupFolder->setToolTip(edBackupFolder->text());
  if (exec() != QDialog::Accepted) return false;
  FOptions.LargeValues = cb199->isChecked();
  FOptions.AutoBackup = cbAutoBackup->isChecked();
  return true;
}

void OptionsDialog::btnOpenBackupFolderClick() {
  const QString folder = FOptions.BackupFolderInUse();
  // Until the first copy is made the folder may not exist yet; the user
  // asking for it is told where copies will go.
  if (!QDir().mkpath(folder)) {
    util::Dialogs().ShowError(this,
                                 QStringLiteral("Cannot create the folder \"%1\".").arg(QDir::toNativeSeparators(folder)));
    return;
  }
  if (!OpenUrl(QUrl::fromLocalFile(folder)))
    util::Dialogs().ShowError(this, QStringLiteral("Cannot open the folder \"%1\".").arg(QDir::toNativeSeparators(folder)));
}

void OptionsDialog::btnOKClick() { accept(); }

void OptionsDialog::btnCancelClick() { reject(); }

}  // namespace qvlgui
