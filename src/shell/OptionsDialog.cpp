#include "shell/OptionsDialog.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "shell/Options.h"
#include "util/ScreenFit.h"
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

OptionsDialog::OptionsDialog(Options& options, QWidget* parent)
    : QDialog(parent), FOptions(options), FOpenUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
  setWindowTitle(QStringLiteral("Quorvale Options"));
  setWindowIcon(OptionsIcon());
  // A fixed dialog with only a close box.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  auto* pages = new QTabWidget(this);
  pages->addTab(BuildGeneralPage(), QStringLiteral("General"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 0);
  layout->setSpacing(0);
  layout->addWidget(pages);
  layout->addWidget(BuildButtonPanel());

  // 335 x 194 is the designed size; larger fonts get what they need.
  setFixedSize(sizeHint().expandedTo(QSize(335, 194)));
}

// Centred on the screen it opens on, and wholly on it.
void OptionsDialog::showEvent(QShowEvent* event) {
  util::FitToScreen(this);
  QDialog::showEvent(event);
}

QWidget* OptionsDialog::BuildGeneralPage() {
  auto* page = new QWidget;
  auto* group = new QGroupBox(QStringLiteral("Editor Options: "), page);
  FLargeValuesBox = CaptionLeftCheckBox(QStringLiteral("Large Attribute &Values:"), group);
  FLargeValuesBox->setObjectName(QStringLiteral("cbLargeValues"));
  FLargeValuesBox->setToolTip(QStringLiteral("When checked, enables attributes values up to 127"));
  FLargeValuesBox->setStatusTip(FLargeValuesBox->toolTip());
  FAutoBackupBox = CaptionLeftCheckBox(QStringLiteral("&Auto-Backup Files:"), group);
  FAutoBackupBox->setObjectName(QStringLiteral("cbAutoBackup"));
  FAutoBackupBox->setToolTip(
      QStringLiteral("Automatically copy opened file to backup folder in case editing causes corruption"));
  FAutoBackupBox->setStatusTip(FAutoBackupBox->toolTip());

  // The folder is shown whole in a read-only box the user can scroll and
  // copy from: it is long wherever it lies.
  auto* folderCaption = new QLabel(QStringLiteral("Backup Folder:"), group);
  FBackupFolderEdit = new QLineEdit(group);
  FBackupFolderEdit->setObjectName(QStringLiteral("edBackupFolder"));
  FBackupFolderEdit->setReadOnly(true);
  FBackupFolderEdit->setMinimumWidth(280);
  folderCaption->setBuddy(FBackupFolderEdit);
  auto* openFolder = new QPushButton(QStringLiteral("O&pen"), group);
  openFolder->setObjectName(QStringLiteral("btnOpenBackupFolder"));
  openFolder->setToolTip(QStringLiteral("Show the backup folder"));
  openFolder->setAutoDefault(false);
  connect(openFolder, &QPushButton::clicked, this, &OptionsDialog::OpenBackupFolder);

  // Both boxes share the width of the longer caption, so that the boxes
  // line up under each other right after the captions.
  auto* boxes = new QVBoxLayout;
  boxes->addWidget(FLargeValuesBox);
  boxes->addWidget(FAutoBackupBox);
  auto* flags = new QHBoxLayout;
  flags->addLayout(boxes);
  flags->addStretch();
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folderCaption);
  folderRow->addWidget(FBackupFolderEdit, 1);
  folderRow->addWidget(openFolder);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addLayout(flags);
  groupLayout->addLayout(folderRow);
  groupLayout->addStretch();
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->addWidget(group);
  return page;
}

QWidget* OptionsDialog::BuildButtonPanel() {
  auto* panel = new QWidget(this);
  panel->setFixedHeight(48);
  auto* ok = new QPushButton(QStringLiteral("&OK"), panel);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("&Cancel"), panel);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  auto* buttons = new QHBoxLayout(panel);
  buttons->setContentsMargins(8, 0, 8, 0);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  return panel;
}

void OptionsDialog::SetFolderOpener(std::function<bool(const QUrl&)> openUrl) { FOpenUrl = std::move(openUrl); }

bool OptionsDialog::Execute() {
  FLargeValuesBox->setChecked(FOptions.LargeValues);
  FAutoBackupBox->setChecked(FOptions.AutoBackup);
  FBackupFolderEdit->setText(QDir::toNativeSeparators(FOptions.BackupFolderInUse()));
  FBackupFolderEdit->setCursorPosition(0);
  FBackupFolderEdit->setToolTip(FBackupFolderEdit->text());
  if (exec() != QDialog::Accepted) return false;
  FOptions.LargeValues = FLargeValuesBox->isChecked();
  FOptions.AutoBackup = FAutoBackupBox->isChecked();
  return true;
}

void OptionsDialog::OpenBackupFolder() {
  const QString folder = FOptions.BackupFolderInUse();
  // Until the first copy is made the folder may not exist yet; the user
  // asking for it is told where copies will go.
  if (!QDir().mkpath(folder)) {
    util::Dialogs().ShowError(this,
                                 QStringLiteral("Cannot create the folder \"%1\".").arg(QDir::toNativeSeparators(folder)));
    return;
  }
  if (!FOpenUrl(QUrl::fromLocalFile(folder)))
    util::Dialogs().ShowError(this, QStringLiteral("Cannot open the folder \"%1\".").arg(QDir::toNativeSeparators(folder)));
}

}  // namespace qvlgui
