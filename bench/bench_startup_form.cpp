// The reference of the start-up bench: a minimal Qt program, no code of the
// project, that shows the same login form (the same controls, texts, layout
// and size, one account set in its list) and, once the form has been
// painted the first time, prints the monotonic clock (ns) as it was at
// main() and as it is then, and ends, as the program does with
// VT_REPORT_LOGIN_PAINTED.
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace {

long long monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

class PaintedProbe : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [this] {
                std::printf("main %lld\nlogin painted %lld\n", m_main, monotonicNs());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

    long long m_main = 0;

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char **argv)
{
    PaintedProbe probe;
    probe.m_main = monotonicNs();
    QApplication app(argc, argv);
    QWidget form(nullptr, Qt::Window);
    form.setWindowTitle(QStringLiteral("用户登录"));
    auto *logo = new QLabel(QStringLiteral("Vantorra"), &form);
    logo->setAlignment(Qt::AlignCenter);
    QFont f = logo->font();
    f.setPointSize(f.pointSize() * 2);
    f.setBold(true);
    logo->setFont(f);
    logo->setCursor(Qt::PointingHandCursor);
    auto *lblUser = new QLabel(QStringLiteral("用户名："), &form);
    auto *lblPwd = new QLabel(QStringLiteral("密　码："), &form);
    auto *user = new QLineEdit(&form);
    auto *pwd = new QLineEdit(&form);
    pwd->setEchoMode(QLineEdit::Password);
    auto *lblSet = new QLabel(QStringLiteral("帐套信息："), &form);
    auto *sets = new QComboBox(&form);
    sets->addItem(QStringLiteral("演示帐套"));
    sets->setCurrentIndex(0);
    auto *wait = new QLabel(QStringLiteral("正在连接联服务器请等待..."), &form);
    wait->setVisible(false);
    auto *ok = new QPushButton(QStringLiteral("确定"), &form);
    auto *cancel = new QPushButton(QStringLiteral("取消"), &form);
    auto *grid = new QGridLayout(&form);
    grid->addWidget(logo, 0, 0, 1, 3);
    grid->addWidget(lblUser, 1, 0);
    grid->addWidget(user, 1, 1, 1, 2);
    grid->addWidget(lblPwd, 2, 0);
    grid->addWidget(pwd, 2, 1, 1, 2);
    grid->addWidget(lblSet, 3, 0);
    grid->addWidget(sets, 3, 1, 1, 2);
    grid->addWidget(wait, 4, 0, 1, 3);
    grid->addWidget(ok, 5, 1);
    grid->addWidget(cancel, 5, 2);
    user->selectAll();
    user->setFocus(Qt::OtherFocusReason);
    form.resize(360, 240);
    form.installEventFilter(&probe);
    form.show();
    return app.exec();
}
