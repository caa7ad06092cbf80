// The user-base services the initial-article managers create their articles
// through: those of the data servers (serveurs/), of the users and of the
// groups (contrats/). Each call may raise (rights, validation, remote errors).
#pragma once

#include "controller/baseutilisateurs/contrats/I_ServiceUtilisateur.h"
#include "controller/baseutilisateurs/contrats/I_ServicesGroupesAffectations.h"
#include "controller/baseutilisateurs/serveurs/I_ServicesServeursDonnees.h"
