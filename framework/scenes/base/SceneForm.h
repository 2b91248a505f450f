#pragma once

#include "gui/elements/Element.h"

#include <string>

class CKernel;

// The one form a screen owns: built from a layout as a root of the GUI, found into by control id,
// and handed back to the GUI for deletion at its next update.
class CSceneForm {
public:
    CSceneForm() = default;
    // A form still loaded goes back to the GUI.
    ~CSceneForm();
    CSceneForm(const CSceneForm&) = delete;
    CSceneForm& operator=(const CSceneForm&) = delete;

    // False, changing nothing, when a form is loaded already. An unknown layout id leaves no
    // form (the GUI logs it) and still answers true. Centred forms are centred both ways; the
    // form is then shown, with its open animation and sound.
    bool Load(CKernel* kernel, const std::string& layoutId, bool centred);
    // Stops the UI actions on the form's tree and queues the form for deletion.
    void Unload();
    // Forgets the form without deleting it; the caller takes it over.
    CElement* Release();

    CElement* Get() const { return m_form; }
    // Depth-first below the form; null without a form or when no element has the id.
    CElement* Find(const std::string& id) const;
    // The control of that id when it is of class T. A layout with another class under the id is
    // reported, naming the layout, the id and the class found, and answers null.
    template <class T> T* Control(const std::string& id) const
    {
        CElement* element = Find(id);
        if (!element)
            return nullptr;
        T* control = dynamic_cast<T*>(element);
        if (!control)
            ReportWrongClass(id, *element);
        return control;
    }

private:
    void ReportWrongClass(const std::string& id, const CElement& found) const;

    CKernel* m_kernel = nullptr;
    CElement* m_form = nullptr;
    std::string m_layoutId;
};
