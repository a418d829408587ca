#pragma once

namespace quenlar {

// The interface language, fixed at start. Texts are written in English; the window and quenlar-ctl
// show them in another language from its translation catalogue (translations/*.ts).
enum class Language { English, Chinese };

} // namespace quenlar
