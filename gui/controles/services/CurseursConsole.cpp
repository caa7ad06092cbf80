/*
 * Holds the table that ties each cursor number to a resource name and a Qt shape, and the routine
 * that copies it into the numbered cursor table. The routine asks the loader for each entry, or
 * takes the entry's own shape when there is no loader. It builds QCursor objects, so the Qt
 * graphical application must exist first.
 */
#include "gui/controles/services/CurseursConsole.h"

namespace ql {

// The Numero field, not the position, decides where a cursor is registered. The array's size is
// fixed: a new entry needs the size changed here and in the header, along with
// kDernierCurseurConsole. Shapes repeat (13 to 20 are all crosses), so only the number and the
// name tell such cursors apart.
const std::array<TCurseurConsole, 42> kCurseursConsole = {{
    {1, "CurseurDoubleClic", Qt::PointingHandCursor},
    {2, "CurseurClicDroit", Qt::PointingHandCursor},
    {3, "CurseurFlecheAvecPoigneeVersLeBas", Qt::SizeVerCursor},
    {4, "CurseurFlecheAvecPoigneeVersLeHaut", Qt::SizeVerCursor},
    {5, "CurseurFlecheAvecPoigneeDoubleVerticale", Qt::SplitVCursor},
    {6, "CurseurFlecheAvecPoigneeVersLaDroite", Qt::SizeHorCursor},
    {7, "CurseurFlecheAvecPoigneeVersLaGauche", Qt::SizeHorCursor},
    {8, "CurseurFlecheAvecPoigneeDoubleHorizontale", Qt::SplitHCursor},
    {9, "CurseurAbsence", Qt::ForbiddenCursor},
    {10, "CurseurRetard", Qt::WaitCursor},
    {11, "CurseurEclusion", Qt::ClosedHandCursor},
    {12, "CurseurSensInterdit", Qt::ForbiddenCursor},
    {13, "CurseurPinceau", Qt::CrossCursor},
    {14, "CurseurPinceauBleu", Qt::CrossCursor},
    {15, "CurseurPinceauMagenta", Qt::CrossCursor},
    {16, "CurseurPinceauViolet", Qt::CrossCursor},
    {17, "CurseurPinceauBleuClair", Qt::CrossCursor},
    {18, "CurseurPinceauOrange", Qt::CrossCursor},
    {19, "CurseurPinceauRouge", Qt::CrossCursor},
    {20, "CurseurPinceauVert", Qt::CrossCursor},
    {21, "CurseurCliclong", Qt::PointingHandCursor},
    {22, "CurseurMainOuverte", Qt::OpenHandCursor},
    {23, "CurseurCreationCours", Qt::CrossCursor},
    {24, "CurseurInfirmerie", Qt::CrossCursor},
    {25, "CurseurClic", Qt::PointingHandCursor},
    {26, "CurseurPinceauGris", Qt::CrossCursor},
    {27, "CurseurAssistantActive", Qt::WhatsThisCursor},
    {28, "CurseurPeriodeCloturee", Qt::ForbiddenCursor},
    {29, "CurseurPinceauBlanc", Qt::CrossCursor},
    {30, "CurseurCtrl+Clic", Qt::PointingHandCursor},
    {31, "CurseurInclureDans", Qt::DragCopyCursor},
    {32, "CurseurDeplacerIci", Qt::DragMoveCursor},
    {33, "CurseurCalcul2", Qt::BusyCursor},
    {34, "CurseurDevoirCloture", Qt::ForbiddenCursor},
    {35, "CurseurSilhouetteEleve", Qt::PointingHandCursor},
    {36, "CurseurAppelVerrouille", Qt::ForbiddenCursor},
    {37, "CurseurSeuil", Qt::SizeVerCursor},
    {38, "CurseurActionImpossible", Qt::ForbiddenCursor},
    {39, "CurseurChangerGroupe", Qt::DragMoveCursor},
    {40, "CurseurChangerListe", Qt::DragMoveCursor},
    {41, "CurseurChangerOrdre", Qt::SizeVerCursor},
    {42, "CurseurSuppression", Qt::ForbiddenCursor},
}};

void EnregistrerCurseursConsole(const TypeChargeurCurseur& AChargeur) {
  for (const TCurseurConsole& curseur : kCurseursConsole) {
    // The loader receives the whole entry, so it can search by name or fall back on the shape.
    const std::optional<QCursor> charge = AChargeur ? AChargeur(curseur) : QCursor(curseur.Forme);
    if (charge) {
      DefinirCurseurNumero(curseur.Numero, *charge);
    } else {
      // Clears what an earlier call may have registered: a second call whose loader finds nothing
      // for 10 leaves 10 unassigned instead of keeping the old cursor.
      RetirerCurseurNumero(curseur.Numero);
    }
  }
}

}  // namespace ql
