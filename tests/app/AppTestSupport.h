#pragma once

#include "support/TempHome.h"
#include "utility/Qt_Turkcesi.h"
#include "utility/widgets/kMesaj.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The operator picks the item at Index of a drop-down list with the keyboard.
inline void PickWithKeys(QComboBox* Box, int Index)
{
    Box->setFocus();
    QTest::keyClick(Box, Qt::Key_Home);
    for (int i = 0; i < Index; ++i)
        QTest::keyClick(Box, Qt::Key_Down);
}

// Qt's Turkish translation, loaded as the program loads it, for as long as the object lives.
class TurkishTranslation
{
public:
    TurkishTranslation() : FTranslator(Qt_Turkcesini_Yukle(*QCoreApplication::instance(), &FWhere))
    {}
    ~TurkishTranslation()
    {
        if (FTranslator)
            QCoreApplication::removeTranslator(FTranslator.get());
    }
    TurkishTranslation(const TurkishTranslation&) = delete;
    TurkishTranslation& operator=(const TurkishTranslation&) = delete;

    bool loaded() const { return FTranslator != nullptr; }
    // Where the translation was looked for, for a failure's message.
    std::string where() const { return FWhere.toStdString(); }

private:
    QString FWhere;
    std::unique_ptr<QTranslator> FTranslator;
};

// A private HOME (so the settings file is the test's own) and every message read instead of
// shown.
class AppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FHome.isValid());
        FSavedPresenter = kMesaj::Gosterici_Ayarla([this](const kMesaj::TMesaj& m) {
            FMessages << m;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override { kMesaj::Gosterici_Ayarla(FSavedPresenter); }

    QStringList texts() const
    {
        QStringList r;
        for (const kMesaj::TMesaj& m : FMessages)
            r << m.Metin;
        return r;
    }

    // Runs Action on the modal dialog of type T once it is up. Should the action leave it
    // open, it is cancelled afterwards so a faulty test fails instead of hanging.
    template <typename T> static void whenShown(std::function<void(T*)> Action)
    {
        QTimer::singleShot(0, [Action] {
            auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "no modal dialog of the expected type is up";
                if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    other->reject();
                return;
            }
            Action(d);
        });
    }

    // How a dialog run by runDialog ended: exec()'s result, and whether the action left it open.
    struct DialogOutcome
    {
        int result = -1;
        bool openAfter = false;
    };

    // Runs Dialog modally with Action on it once it is up. Should the action leave it open, its
    // "İptal" is clicked so that the test goes on and sees it.
    template <typename T> static DialogOutcome runDialog(T& Dialog, std::function<void(T*)> Action)
    {
        DialogOutcome o;
        whenShown<T>([&](T* d) {
            Action(d);
            o.openAfter = d->isVisible();
            if (o.openAfter)
                QTest::mouseClick(d->Btn_Iptal, Qt::LeftButton);
        });
        o.result = Dialog.exec();
        return o;
    }

    TTempHome FHome;
    kMesaj::TGosterici FSavedPresenter;
    QList<kMesaj::TMesaj> FMessages;
};
