// The program as shipped, with the URL setting given when it is compiled
// (CORVEL_VARIANT_APP_URL) instead of the build's own.
#include "app/run.hpp"

int main() { corvel::app::run_with(corvel::app::production_run_parts({.app_url = CORVEL_VARIANT_APP_URL})); }
