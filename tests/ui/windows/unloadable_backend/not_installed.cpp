// The library the unloadable backend needs, built only to be linked: it
// lies where no program looks for libraries.
void NotInstalled() {}
