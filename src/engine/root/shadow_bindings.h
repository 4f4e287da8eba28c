#pragma once
// The shadow calculator's answers to the host's shadow exports and the maker of its dictionary
// data, bound into the document's services.
void bindShadowServices();
