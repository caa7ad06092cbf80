// Message boxes whose buttons carry captions of the caller's, with the
// system's flags and results. A box is application-modal and has no owner;
// the other threads of the program are frozen while it is shown
// (framework/boucle/ThreadsProcessus.h), and a call from another thread
// shows it on the main thread, where Qt's widgets live, and waits.
#pragma once

#include <array>
#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

// The buttons of a box (the low four bits of the flags).
inline constexpr uint32_t MB_OK = 0x0;
inline constexpr uint32_t MB_OKCANCEL = 0x1;
inline constexpr uint32_t MB_ABORTRETRYIGNORE = 0x2;
inline constexpr uint32_t MB_YESNOCANCEL = 0x3;
inline constexpr uint32_t MB_YESNO = 0x4;
inline constexpr uint32_t MB_RETRYCANCEL = 0x5;
inline constexpr uint32_t MB_CANCELTRYCONTINUE = 0x6;
inline constexpr uint32_t MB_TYPEMASK = 0xF;
// Its icon.
inline constexpr uint32_t MB_ICONHAND = 0x10;
inline constexpr uint32_t MB_ICONERROR = MB_ICONHAND;
inline constexpr uint32_t MB_ICONQUESTION = 0x20;
inline constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
inline constexpr uint32_t MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr uint32_t MB_ICONASTERISK = 0x40;
inline constexpr uint32_t MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr uint32_t MB_ICONMASK = 0xF0;
// Its default button (the first one otherwise).
inline constexpr uint32_t MB_DEFBUTTON2 = 0x100;
inline constexpr uint32_t MB_DEFBUTTON3 = 0x200;
inline constexpr uint32_t MB_DEFMASK = 0xF00;
// Modal for the whole application (every box here is).
inline constexpr uint32_t MB_TASKMODAL = 0x2000;

// The results, one per kind of button; 0 when the box could not be shown.
inline constexpr int32_t IDOK = 1;
inline constexpr int32_t IDCANCEL = 2;
inline constexpr int32_t IDABORT = 3;
inline constexpr int32_t IDRETRY = 4;
inline constexpr int32_t IDIGNORE = 5;
inline constexpr int32_t IDYES = 6;
inline constexpr int32_t IDNO = 7;
inline constexpr int32_t IDCLOSE = 8;
inline constexpr int32_t IDHELP = 9;
inline constexpr int32_t IDTRYAGAIN = 10;
inline constexpr int32_t IDCONTINUE = 11;

// The system's captions of the buttons, in French whatever translations of
// the toolkit are installed.
QL_RESOURCESTRING(BoitesMessage_RS_Ok, u"OK")
QL_RESOURCESTRING(BoitesMessage_RS_Annuler, u"Annuler")
QL_RESOURCESTRING(BoitesMessage_RS_Abandonner, u"&Abandonner")
QL_RESOURCESTRING(BoitesMessage_RS_Recommencer, u"&Recommencer")
QL_RESOURCESTRING(BoitesMessage_RS_Ignorer, u"&Ignorer")
QL_RESOURCESTRING(BoitesMessage_RS_Oui, u"&Oui")
QL_RESOURCESTRING(BoitesMessage_RS_Non, u"&Non")
QL_RESOURCESTRING(BoitesMessage_RS_Fermer, u"&Fermer")
QL_RESOURCESTRING(BoitesMessage_RS_Aide, u"Aide")
QL_RESOURCESTRING(BoitesMessage_RS_Reessayer, u"&Réessayer")
QL_RESOURCESTRING(BoitesMessage_RS_Continuer, u"&Continuer")

// The captions of the buttons, Nom[id - 1] for the result id; an empty one
// keeps the system's caption above.
struct TypeNomsBoutons {
  std::array<String, 11> Nom;
};

// Shows the box titled ACaption with ATexte, the buttons and icon of AFlags
// (MB_TASKMODAL is implied) and the captions of ANoms; answers the result of
// the button pressed (IDCANCEL when closed otherwise), 0 when there is no
// application object.
[[nodiscard]] int32_t MessageBoxBoutons(const String& ACaption, const String& ATexte, uint32_t AFlags,
                                        const TypeNomsBoutons& ANoms);
// The same with the system's captions.
[[nodiscard]] int32_t MessageBoxSansBoutonsNommes(const String& ACaption, const String& ATexte, uint32_t AFlags);

}  // namespace ql
