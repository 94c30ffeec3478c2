#pragma once

// The fonts the layouts name are stood in for by free fonts with the same
// metrics where there are any: Verdana and Tahoma by DejaVu Sans, Arial by
// Liberation Sans, Times New Roman by Liberation Serif, Courier New by
// Liberation Mono. Safe to call more than once.
namespace caratteri {
void impostaSostituti();
}
