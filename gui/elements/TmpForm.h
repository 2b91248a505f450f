#pragma once

#include "gui/elements/Form.h"

#include <functional>
#include <utility>

// A pop-up whose title bar (with the gold and medal counters) comes from the layout template
// "tpl_tmpform_title".
class CTmpForm final : public CForm {
public:
    CTmpForm();

    void Init(const CXmlNode& node) override;
    void SetText(const std::string& key) override;

    // The gold and medals the counters show; the game installs it (no counters without it).
    using PurchaseCounters = std::function<std::pair<int, int>()>;
    static void SetPurchaseCounters(PurchaseCounters counters) { s_counters = std::move(counters); }

    CElement* GetTitleElement() const { return m_title; }

private:
    static PurchaseCounters s_counters;

    bool m_purchase = true;
    int m_reserveWidth = 0;
    CElement* m_title = nullptr;
};
