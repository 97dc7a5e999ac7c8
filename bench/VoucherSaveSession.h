#pragma once
// A workstation for benchmarks: the data module open on a company with the
// voucher rules installed, and a voucher entered and saved as the voucher
// window does it. Header-only, shared by the bench programs.
#include "bench/BenchCompany.h"
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/voucher/VoucherRules.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramValues.h"
#include "shell/SilentAbort.h"

#include <QElapsedTimer>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace bench {

constexpr int kRows = 20; // rows of a saved voucher

struct Workstation {
    std::unique_ptr<DataModule> dm;
    voucher::VoucherRules *rules = nullptr;
};

// A workstation: the data module open on the company, the rules installed,
// every question answered Yes. `credentials`: the server's administrator
// (empty for the embedded engine).
inline Workstation openWorkstation(const QString &path, const QString &tpl, int lockTimeout,
                                   const fb::Credentials &credentials = {})
{
    Workstation s;
    s.dm = std::make_unique<DataModule>();
    s.dm->TemplatePath = tpl;
    s.dm->Credentials = credentials;
    s.dm->Connect(path);
    if (lockTimeout > 0)
        s.dm->Upd_Transaction.setOptions(fb::TransactionOptions::update(lockTimeout));
    Session().Label_Year = QString::number(kYear);
    if (!s.dm->openWorkingTables())
        throw std::runtime_error("the company's tables did not open");
    s.dm->makeYearCurrent(QString::number(kYear));
    s.rules = &voucher::InstallVoucherRules(*s.dm);
    s.rules->env.currentUser = [] { return 1; };
    WorkingDate = kYear * 10000 + 1229;
    MessageDialog::setAnswerer([](int kind, const QString &text, const QString &) {
        if (kind != MsgWarningAsk && kind != MsgConfirmAsk)
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return int(MsgYes);
    });
    return s;
}

struct Timing {
    double entry = 0; // header and 20 rows typed into the caches
    double save = 0;  // the header post: checks and save
    bool saved = false;
};

// One voucher of 20 rows, as the voucher window enters and saves it.
inline Timing saveVoucher(Workstation &s, int date)
{
    Timing t;
    QElapsedTimer clock;
    clock.start();
    fb::Dataset &m = s.dm->sanad_m;
    fb::Dataset &d = s.dm->sanad_d;
    m.append();
    m.setValue("DAT", date);
    for (int r = 0; r < kRows; ++r) {
        d.append();
        d.setValue("KCOD", r % 2 ? 1102 : 1101);
        d.setValue("MCOD", 1);
        if (r % 2)
            s.rules->rows.setCreditText("1234.56");
        else
            s.rules->rows.setDebitText("1234.56");
        d.post();
    }
    t.entry = ms(clock);
    clock.restart();
    try {
        m.post();
    } catch (const SilentAbort &) {
    }
    t.save = ms(clock);
    t.saved = m.state() == fb::DatasetState::Browse && !m.hasPendingUpdates();
    if (!t.saved) {
        s.dm->snd_ms.Tag = -1;
        m.cancel();
        s.dm->snd_ms.Tag = 0;
    }
    return t;
}

// The timings of `n` saves of a voucher dated last, and of their entry.
struct Saves {
    std::vector<double> save, entry;
};
inline Saves saveDatedLast(Workstation &s, int n)
{
    Saves r;
    for (int i = 0; i < n; ++i) {
        const Timing t = saveVoucher(s, kYear * 10000 + 1229);
        if (!t.saved)
            throw std::runtime_error("a voucher dated last was not saved");
        r.save.push_back(t.save);
        r.entry.push_back(t.entry);
    }
    return r;
}

} // namespace bench
