#pragma once

#include "core/screen_controller_base.h"
#include "data/basic/acc_information_setting.h"
#include "data/model/second_screen/second_messages.h"

#include <QList>
#include <QProperty>
#include <QString>

#include <qcoro/qcorotask.h>

enum class SecondSteps { idle, inOrdering, inPaying, paidCompleted, paymentUrl };

// "SecondSteps.idle" and so on.
QString secondStepText(SecondSteps step);

// A picture of the carousel: the built-in one, or an advert at an https address.
struct DisplayImage {
    QString url;
    bool builtIn = false;
};

// What the display shows; the screens follow these properties.
struct SecondscreenState {
    QProperty<int> imageCount{0};
    QProperty<int> orderItemCount{0};
    QProperty<int> paymentItemCount{0};
    QProperty<SecondSaleOrderDto> saleOrder;
    QProperty<QList<SecondSalesOrderItemDTO>> orderItems;
    QProperty<QList<SecondPaymentActivityDTO>> paymentItems;
    QProperty<SecondSteps> step{SecondSteps::idle};
    QProperty<QString> deptName;
    QProperty<QString> logoUrl;
    QProperty<AccInformationSetting> accSetting;
    QProperty<SecondPaymentUrlData> paymentUrlData;
    // Bumped after the display's language changed, so texts are looked up again.
    QProperty<int> languageVersion{0};
};

// The customer display's controller: applies the cashier's messages to the
// state, and restores the shop's profile and adverts from the preferences
// when the display starts.
class SecondscreenController : public ScreenControllerBase {
    Q_OBJECT
public:
    static inline const QString imagesKey = QStringLiteral("second_screen_images_android");

    explicit SecondscreenController(QObject *parent = nullptr);

    SecondscreenState state;
    QList<DisplayImage> imageList;

    void onReady() override;
    void initWindowsMethodHandler();
    void handleWindowsMethodCallback(const QString &method, const QString &argument,
                                     qint64 senderId);
    void receiveData(const QString &text);
    static SecondData getUDPData(const QString &text);

    void receiveProfile(const SecondData &message);
    void backIdle();
    void receiveImages(const SecondData &message);
    void receiveOrderInfo(const SecondData &message);
    void receivePayingInfo(const SecondData &message);
    void receivePaymentSuccessInfo(const SecondData &message);
    void receiveAccSettingsInfo(const SecondData &message);
    void paymentUrlInfo(const SecondData &message);

    QCoro::Task<> loadData();
    QCoro::Task<> loadCacheProfile();
    QCoro::Task<> loadCacheImages();
    void changeProfile(const SecondProfileData &profile);

    QString getCurrencySymbol() const;
    QString formatMoneyWithCurrency(std::optional<double> amount) const;

    // The built-in picture's asset path for the flavour.
    static QString builtInPicturePath();

signals:
    // After a message was applied; the display's snapshots follow it.
    void messageApplied(const QString &code);

private:
    QCoro::Task<> storeImages(QString text);
};
