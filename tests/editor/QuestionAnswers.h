#pragma once
// Answers the real message boxes of the code under test as they come, one
// button caption a question, and keeps their messages. A box already
// answered is not answered again; one beyond the captions fails the test
// and is cancelled.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

class QuestionAnswers {
public:
    explicit QuestionAnswers(QStringList captions) : m_captions(std::move(captions))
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
                const QString caption = m_captions.isEmpty() ? QStringLiteral("Cancel") : m_captions.takeFirst();
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == caption) {
                        QTest::mouseClick(b, Qt::LeftButton);
                        return;
                    }
                ADD_FAILURE() << "no button " << caption.toStdString();
                return;
            }
        });
        m_poll.start();
    }
    QStringList asked;

private:
    QStringList m_captions;
    QPointer<QMessageBox> m_answered;
    QTimer m_poll;
};
