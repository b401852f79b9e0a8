#pragma once
// Answers the real message boxes of the code under test as they come, one
// button caption a question, and keeps their messages. A box already
// answered is not answered again; one beyond the captions, or one without
// the button asked for, fails the test and is cancelled. Where the caption
// of an answer depends on the question (Save reads "Save..." for a script
// without a file), captionFor gives the button's caption from the question
// and the answer listed, as the box is answered.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

class QuestionAnswers {
public:
    using CaptionFor = std::function<QString(const QString& question, const QString& answer)>;

    explicit QuestionAnswers(QStringList captions, CaptionFor captionFor = {})
        : m_captions(std::move(captions)), m_captionFor(std::move(captionFor))
    {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible() || box == m_answered)
                    continue;
                m_answered = box;
                asked << box->text();
                // A question more than the answers given fails and is
                // cancelled, rather than waiting for ever.
                if (m_captions.isEmpty())
                    ADD_FAILURE() << "one question more: " << box->text().toStdString();
                QString caption = m_captions.isEmpty() ? QStringLiteral("Cancel") : m_captions.takeFirst();
                if (m_captionFor)
                    caption = m_captionFor(box->text(), caption);
                QStringList buttons;
                for (QAbstractButton* b : box->buttons()) {
                    if (b->text() == caption) {
                        QTest::mouseClick(b, Qt::LeftButton);
                        return;
                    }
                    buttons << b->text();
                }
                // Cancelled, so that the question does not wait for ever.
                ADD_FAILURE() << "no button " << caption.toStdString() << " in \"" << box->text().toStdString()
                              << "\", only: " << buttons.join(QStringLiteral(", ")).toStdString();
                box->reject();
                return;
            }
        });
        m_poll.start();
    }
    QStringList asked;

private:
    QStringList m_captions;
    CaptionFor m_captionFor;
    QPointer<QMessageBox> m_answered;
    QTimer m_poll;
};
