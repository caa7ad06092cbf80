// The rights of an object shared with other processes, made from the SDDL
// text a caller would give the platform (platform::LireSddl reads it):
// - the owner is always the service's account, which always reads and
//   writes; allow entries of the system (SY), the administrators (BA) or
//   everyone (WD) add execution when they grant it;
// - the entries of everyone (WD), the local, authenticated or interactive
//   users (BU, AU, IU) give the service's group what they grant, less what
//   a deny entry for them takes back; other accounts are ignored, and other
//   users never get any right;
// - a null DACL ("D:NO_ACCESS_CONTROL") or none at all gives the owner and
//   the group every right; an empty one ("D:", "D:AR") only the owner's.
// Rights map to permission bits: read (GR, FR, read data), write (GW, FW,
// write or append data), execute (GX, FX, execute), all (GA, FA). Entries
// inherited only (IO) do not apply to the object.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/systeme/droits/I_DroitsWindows.h"
#include "platform/reseau/Sddl.h"

namespace ql {

QL_RESOURCESTRING(DroitsWindows_RS_DescripteurImpossible_DS,
                  u"Le descripteur de sécurité n'a pas pu être créé [0x%0:.8x] : %1:s")

class TDroitsWindows : public TImplemente<TObjetInterfacable, IDroitsWindows> {
  QL_CLASSE(TDroitsWindows, TObjetInterfacable)

 public:
  TDroitsWindows(const platform::TDescripteurSddl& ADescripteur, bool AHeritable);

  const TypeAttributsSecurite& GetAttributsSecurite() override { return FAttributs; }
  const TypeDescripteurSecurite& GetDescripteurSecurite() override { return FDescripteur; }

 private:
  TypeDescripteurSecurite FDescripteur;
  TypeAttributsSecurite FAttributs;
};

// The descriptor of a SDDL text (rules above).
TypeDescripteurSecurite DescripteurSecuriteDeSddl(const platform::TDescripteurSddl& ADescripteur);

// The rights of ASddl, the handle inherited by child processes when
// AHeritable. A text LireSddl refuses raises Exception "Le descripteur de
// sécurité n'a pas pu être créé [0x<code>] : <text>".
IPtr<IDroitsWindows> CreerDroitsWindows(const String& ASddl, bool AHeritable);

}  // namespace ql
