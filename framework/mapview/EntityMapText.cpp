/*
 * Places label pictures from an element library at the positions given by a layout file and draws
 * those the camera shows. LoadMapText first drops the old labels, then loads the atlas, the
 * library on top of it and the layout, in that order, because each builds on the one before.
 * DrawLabels only reads the result, so it draws nothing until a load has succeeded.
 */
#include "framework/mapview/EntityMapText.h"

#include "element/rkElement.h"
#include "element/rkLibrary.h"
#include "framework/kernel/Kernel.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/mapview/ViewEntities.h"
#include "utility/RapidXml.h"
#include "utility/rkFileUtils.h"

#include <cstring>

namespace {

// White at about three quarters opacity, so the map shows through the labels.
constexpr uint32_t kLabelColor = 0xC0FFFFFFu;

bool IsNamed(const CXmlNode& node, const char* name)
{
    return node.IsElement() && std::strcmp(node.GetNodeName(), name) == 0;
}

} // namespace

CEntityMapText::CEntityMapText() = default;

CEntityMapText::~CEntityMapText()
{
    ClearLabels();
}

bool CEntityMapText::Init(CKernel* kernel)
{
    m_camera = FindCamera(*kernel);
    return true;
}

bool CEntityMapText::Exit(CKernel*)
{
    ClearLabels();
    return true;
}

// Goes against the order of loading: elements were set up from the library, and the library was
// loaded with a pointer to the atlas.
void CEntityMapText::ClearLabels()
{
    for (std::vector<Label>& layer : m_labels)
        layer.clear();
    m_library.reset();
    m_atlas.Clear();
}

bool CEntityMapText::LoadMapText(const std::string& layoutFile)
{
    ClearLabels();
    if (layoutFile.empty())
        return false;
    if (!m_atlas.Load("maptext.xml", 1))
        return false;
    m_library = std::make_unique<rkLibrary>();
    if (!m_library->Load("maptext.bin", &m_atlas)) {
        ClearLabels();
        return false;
    }
    const std::string path = GetResourceFullPath(layoutFile.c_str());
    CXmlDocument document;
    // From here on a failure leaves the atlas and library loaded but no labels; the next load or
    // clear releases them.
    if (path.empty() || !document.Load(path.c_str()))
        return false;
    const CXmlNode root = document.FirstChild("Layers");
    if (root.IsNull())
        return false;
    for (CXmlNode layer = document.FirstChild(root, "Layer"); !layer.IsNull(); layer = document.NextElement(layer)) {
        const int index = layer.GetInt("index", 0);
        // NextElement is given no name, so siblings of another kind can turn up and are skipped.
        // The index check also guards the two-entry label array.
        if (!IsNamed(layer, "Layer") || index < 0 || index > 1)
            continue;
        for (CXmlNode node = document.FirstChild(layer, "Element"); !node.IsNull(); node = document.NextElement(node)) {
            // An element the library does not know is left out, and the rest of the layout still
            // loads.
            const char* name = node.GetString("libName", "");
            if (!IsNamed(node, "Element") || name[0] == '\0' || !m_library->FindItem(name))
                continue;
            Label label;
            label.element = std::make_unique<rkElement>();
            label.element->Init(name, m_library.get());
            label.element->SetColor(kLabelColor);
            label.left = node.GetFloat("left", 0);
            label.top = node.GetFloat("top", 0);
            label.width = node.GetFloat("width", 0);
            label.height = node.GetFloat("height", 0);
            label.tx = node.GetFloat("tx", 0);
            label.ty = node.GetFloat("ty", 0);
            m_labels[index].push_back(std::move(label));
        }
    }
    return true;
}

void CEntityMapText::DrawLabels(float x, float y)
{
    if (!m_camera)
        return;
    for (std::vector<Label>& layer : m_labels) {
        for (Label& label : layer) {
            // left and top serve only this visibility test; the picture itself is placed by tx and
            // ty.
            if (m_camera->IsRectVisible(label.left + x, label.top + y, label.width, label.height))
                label.element->Draw({1, 0, 0, 1, label.tx + x, label.ty + y}, 0);
        }
    }
}
