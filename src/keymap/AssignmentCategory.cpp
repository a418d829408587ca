/*
 * Maps assignment categories and dialog pages to their translated interface texts under the
 * AssignmentCategory context.
 */
#include "keymap/AssignmentCategory.h"

namespace quenlar {

Text categoryLabel(AssignmentCategory category) {
    switch (category) {
    case AssignmentCategory::Single:
        return QUENLAR_TEXT("AssignmentCategory", "Single");
    case AssignmentCategory::Combine:
        return QUENLAR_TEXT("AssignmentCategory", "Combine");
    case AssignmentCategory::Macro:
        return QUENLAR_TEXT("AssignmentCategory", "Macro");
    case AssignmentCategory::Basic:
        return QUENLAR_TEXT("AssignmentCategory", "Basic");
    case AssignmentCategory::PlaySound:
        return QUENLAR_TEXT("AssignmentCategory", "Play Sound");
    case AssignmentCategory::Startup:
        return QUENLAR_TEXT("AssignmentCategory", "Startup");
    case AssignmentCategory::OpenFile:
        return QUENLAR_TEXT("AssignmentCategory", "Open File");
    case AssignmentCategory::OpenFolder:
        return QUENLAR_TEXT("AssignmentCategory", "Open Folder");
    case AssignmentCategory::RestoreKey:
    // RestoreKey and None get the same empty text as a value outside the enumeration.
    case AssignmentCategory::None:
        return {};
    }
    // Reached by a byte no enumerator names, such as 9 cast to the enum; it too gives empty text.
    return {};
}

Text pageTitle(AssignmentPage page) {
    switch (page) {
    case AssignmentPage::SingleCombine:
        return QUENLAR_TEXT("AssignmentCategory", "Single/Combine");
    case AssignmentPage::Macro:
        return QUENLAR_TEXT("AssignmentCategory", "Macro");
    case AssignmentPage::Basic:
        return QUENLAR_TEXT("AssignmentCategory", "Basic");
    case AssignmentPage::Advance:
        return QUENLAR_TEXT("AssignmentCategory", "Advance");
    }
    // Reached only by a value outside the four pages, giving empty text.
    return {};
}

} // namespace quenlar
