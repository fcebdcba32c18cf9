#pragma once
// In the browser, stored files live in memory until they are copied into
// the browser's own storage; every finished write asks for that copy, so a
// reload keeps what was stored. Natively a write is on disk when it returns
// and this does nothing.
namespace engine {

void PersistStoredFiles();

}  // namespace engine
