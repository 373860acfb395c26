// A layer whose folders hold no sources yet still builds as a library.
