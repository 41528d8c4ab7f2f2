// Translator library.
