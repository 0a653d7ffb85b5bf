#pragma once

class BindingScope;

// "/report": the daily report's controller, made when the page looks it up.
namespace ReportBinding {
void dependencies(BindingScope &scope);
}
