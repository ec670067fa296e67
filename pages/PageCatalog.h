// Every configuration page the program has, made known to the tree build by its form name.
#pragma once

namespace sv {

void registerAreaPages();

} // namespace sv
