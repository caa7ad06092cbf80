// The console's own cursors, registered under their numbers (1 to 42) in the
// numbered cursor table when the graphical program starts. Their pictures
// are the nearest of the toolkit's shapes.
#pragma once

#include <QCursor>
#include <array>
#include <functional>
#include <optional>

#include "gui/controles/EcranQL.h"

namespace ql {

inline constexpr TCursor kPremierCurseurConsole = 1;
inline constexpr TCursor kDernierCurseurConsole = 42;

struct TCurseurConsole {
  TCursor Numero;
  const char* Ressource;
  Qt::CursorShape Forme;  // the picture shipped for the resource
};
// From "CurseurDoubleClic" (1) to "CurseurSuppression" (42).
extern const std::array<TCurseurConsole, 42> kCurseursConsole;

// Loads a cursor by its resource name; nothing when the resource is missing.
using TypeChargeurCurseur = std::function<std::optional<QCursor>(const TCurseurConsole& ACurseur)>;

// Registers the 42 cursors; a number whose resource is missing stays
// unassigned and shows the default cursor. Without a loader: the shipped
// pictures.
void EnregistrerCurseursConsole(const TypeChargeurCurseur& AChargeur = {});

}  // namespace ql
