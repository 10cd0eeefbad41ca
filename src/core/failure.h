// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>
#include <stdexcept>
#include <utility>

// An unexpected failure inside a guarded step; `description` is what the
// error report shows first.
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description)
    {
    }
    const QString &description() const { return m_description; }

private:
    QString m_description;
};

// Plain words for a system error number the user can act on ("permission
// denied", "the disk is full"); strerror's text would follow the C locale.
QString systemErrorText(int error);
// The system's own words for an error number ("Permission denied"), as
// strerror gives them; systemErrorText falls back on them. strerror is not
// thread-safe: both are for the main thread only.
QString systemMessage(int error);

// The address the report asks the user to mail a screenshot to.
QString supportEmail();

// Description, CR LF, location, "at line ", step, CR CR, the mail request.
QString errorReportText(const QString &description, const QString &location, int step);

// One failure of a guarded step, as its parts.
struct ErrorReport
{
    QString description;
    QString location;
    int step = 0;

    // What the user is shown (errorReportText).
    QString text() const { return errorReportText(description, location, step); }
};

// Takes one error report (the controller shows its text through its
// dialog seam).
using ReportFn = std::function<void(const ErrorReport &report)>;

// Runs the numbered steps of one guarded procedure. A step that throws is
// reported and abandoned; the caller goes on with its next step.
class Guard
{
public:
    Guard(ReportFn report, QString location)
        : m_report(std::move(report)), m_location(std::move(location))
    {
    }

    // Runs `body` as step `number`. True when it ran to its end.
    template<typename Body>
    bool step(int number, Body &&body)
    {
        m_step = number;
        try {
            std::forward<Body>(body)();
            return true;
        } catch (const Failure &failure) {
            report(failure.description());
        } catch (const std::exception &error) {
            report(QString::fromLocal8Bit(error.what()));
        } catch (...) {
            report(QString());
        }
        return false;
    }

    int currentStep() const { return m_step; }

private:
    void report(const QString &description);

    ReportFn m_report;
    QString m_location;
    int m_step = 0;
};
