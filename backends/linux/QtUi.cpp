// Modal user interface through Qt.
//
//  [X] MessageBox: the texts from Shift-JIS, plain text, OK or Yes and No, the warning or
//      information icon.
//  [~] Esc in a Yes/No box answers No (the platform's box ignores Esc there).
//  [X] RunDialog: the template's dialog (QtDialog), centred on the work area; timers keep firing
//      in its loop.
//  [X] ChooseOpenFile: Qt's file dialog with the request's filters, default extension and
//      must-exist rule; the path comes back as the file system's bytes.
//  [~] The request's read-only check box has no counterpart and is never shown.
#include "backends/linux/QtUi.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>

#include "backends/linux/QtDialog.h"
#include "backends/linux/QtText.h"

namespace mascot {
namespace {

QString MessageText(const std::string& sjis) {
    QString text = SjisToQt(sjis);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QMessageBox::Icon BoxIcon(MessageBoxIcon icon) {
    switch (icon) {
        case MessageBoxIcon::Exclamation:
            return QMessageBox::Warning;
        case MessageBoxIcon::Information:
            return QMessageBox::Information;
        case MessageBoxIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

MessageBoxResult QtUi::MessageBox(const std::string& text, const std::string& caption,
                                  MessageBoxButtons buttons, MessageBoxIcon icon) {
    const bool yesNo = buttons == MessageBoxButtons::YesNo;
    QMessageBox box(BoxIcon(icon), MessageText(caption), MessageText(text),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    QApplication::activeModalWidget());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
    box.setAttribute(Qt::WA_QuitOnClose, false);
    switch (box.exec()) {
        case QMessageBox::Ok:
            return MessageBoxResult::Ok;
        case QMessageBox::Yes:
            return MessageBoxResult::Yes;
        case QMessageBox::No:
            return MessageBoxResult::No;
        default:
            return yesNo ? MessageBoxResult::No : MessageBoxResult::Cancel;
    }
}

int QtUi::RunDialog(DialogModel& model) {
    QtDialog dialog(model);
    return dialog.Run(m_anchor ? m_anchor() : std::nullopt);
}

std::optional<std::string> QtUi::ChooseOpenFile(const OpenFileRequest& request) {
    QFileDialog dialog(nullptr, MessageText(request.title));
    dialog.setAttribute(Qt::WA_QuitOnClose, false);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(NameFilters(request.filter));
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
    const QString initial = SjisToQt(request.initialName);
    if (!initial.isEmpty() && !initial.contains(QChar('*')) && !initial.contains(QChar('?')))
        dialog.selectFile(initial);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

QStringList QtUi::NameFilters(const std::string& filter) {
    // The list ends at its first empty part, as the platform's NUL-separated list ends at two
    // NULs in a row.
    QStringList parts = SjisToQt(filter).split(QChar('|'));
    const qsizetype end = parts.indexOf(QString());
    if (end >= 0)
        parts.resize(end);
    // Qt reads a filter's patterns from its last parentheses, so a description's own list of
    // patterns gives way to the pattern part.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(trailingPatterns);
        QStringList patterns = parts[i + 1].split(QChar(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QStringLiteral("*.*"))
                pattern = QStringLiteral("*");
        }
        patterns.removeAll(QString());
        if (!patterns.isEmpty())
            filters << description.trimmed() + QStringLiteral(" (") + patterns.join(QChar(' ')) + QChar(')');
    }
    return filters;
}

}  // namespace mascot
