<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>AppError</name>
    <message>
        <source>Unable to write to %1</source>
        <translation>Impossible d’écrire dans %1</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Impossible d’ouvrir le fichier «&#xa0;%1&#xa0;». %2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Impossible de créer le fichier «&#xa0;%1&#xa0;». %2</translation>
    </message>
    <message>
        <source>Cannot remove file &quot;%1&quot;. %2</source>
        <translation>Impossible de supprimer le fichier «&#xa0;%1&#xa0;». %2</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>Ce n&apos;est pas un fichier ordinaire</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Show this help and exit.</source>
        <translation>Afficher cette aide et quitter.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Afficher la version et quitter.</translation>
    </message>
    <message>
        <source>Unexpected argument: %1</source>
        <translation>Argument inattendu&#xa0;: %1</translation>
    </message>
    <message>
        <source>Start with the window in the notification area, or minimised where the desktop has none.</source>
        <translation>Démarrer avec la fenêtre dans la zone de notification, ou réduite si le bureau n’en a pas.</translation>
    </message>
    <message>
        <source>A small to-do list: tasks with a title, a completed mark, a priority, details and an optional due date and time. When a task falls due, a desktop notification offers to open it, mark it completed or snooze it. A reminder can bring the window back at a chosen interval; minimised, the window waits in the notification area.</source>
        <translation>Une petite liste de tâches&#xa0;: des tâches avec un titre, une marque de fin, une priorité, des détails et, si l’on veut, une date et une heure d’échéance. Quand une tâche arrive à échéance, une notification du bureau propose de l’ouvrir, de la marquer comme terminée ou de la rappeler plus tard. Un rappel peut ramener la fenêtre à l’intervalle choisi&#xa0;; réduite, la fenêtre attend dans la zone de notification.</translation>
    </message>
    <message>
        <source>Open a new task in the running copy, or start with one.</source>
        <translation>Ouvrir une nouvelle tâche dans la copie en cours, ou démarrer avec une nouvelle tâche.</translation>
    </message>
    <message>
        <source>Tasks menu: New Task (Ctrl+N), Edit Task (Enter or F2, or a double-click), Delete Task (Delete; the task goes to the trash), Undo Delete (Ctrl+Z), Sync Account… (a CalDAV server&apos;s task list to keep in step with), Sync Now (F5), Quit (Ctrl+Q). View menu: Hide Completed Tasks (Ctrl+H), Filter Tasks (Ctrl+F; Esc shows every task again). Summary shows a text report of every task, which can be saved; Schedule sets the reminder. Space ticks the selected task, and a click on a column header sorts the list by it.</source>
        <translation>Menu Tâches : Nouvelle tâche (Ctrl+N), Modifier la tâche (Entrée ou F2, ou un double-clic), Supprimer la tâche (Suppr ; la tâche va à la corbeille), Annuler la suppression (Ctrl+Z), Compte de synchronisation… (la liste de tâches d’un serveur CalDAV à garder en accord), Synchroniser maintenant (F5), Quitter (Ctrl+Q). Menu Affichage : Masquer les tâches terminées (Ctrl+H), Filtrer les tâches (Ctrl+F ; Échap affiche de nouveau toutes les tâches). Résumé montre un rapport texte de toutes les tâches, qui peut être enregistré ; Planification règle le rappel. Espace coche la tâche sélectionnée, et un clic sur un en-tête de colonne trie la liste selon celle-ci.</translation>
    </message>
    <message>
        <source>An installed copy (under /usr, or installed with cmake --install) keeps its files in the user&apos;s data folder, $XDG_DATA_HOME/todolist, by default ~/.local/share/todolist: the tasks in Tasks/, the settings in Config.cfg, what the CalDAV sync remembers in Sync/, the branding in i.ini. The sync account&apos;s password is kept in the desktop&apos;s keyring. A portable copy, a lone executable in a folder of its own, keeps them beside the executable, or in the user&apos;s data folder when that folder cannot be written.</source>
        <translation>Une copie installée (sous /usr, ou installée avec cmake --install) garde ses fichiers dans le dossier de données de l’utilisateur, $XDG_DATA_HOME/todolist, par défaut ~/.local/share/todolist : les tâches dans Tasks/, les réglages dans Config.cfg, ce dont se souvient la synchronisation CalDAV dans Sync/, l’habillage dans i.ini. Le mot de passe du compte de synchronisation est gardé dans le trousseau du bureau. Une copie portable, un exécutable seul dans un dossier à lui, les garde à côté de l’exécutable, ou dans le dossier de données de l’utilisateur quand ce dossier ne peut pas être écrit.</translation>
    </message>
</context>
<context>
    <name>DavReply</name>
    <message>
        <source>The user name or password is wrong.</source>
        <translation>Le nom d’utilisateur ou le mot de passe est incorrect.</translation>
    </message>
    <message>
        <source>The server no longer has this task or task list.</source>
        <translation>Le serveur n’a plus cette tâche ou cette liste de tâches.</translation>
    </message>
    <message>
        <source>The task was changed on the server meanwhile.</source>
        <translation>La tâche a été modifiée sur le serveur entre-temps.</translation>
    </message>
    <message>
        <source>The server could not say what changed since the last sync.</source>
        <translation>Le serveur n’a pas pu indiquer ce qui a changé depuis la dernière synchronisation.</translation>
    </message>
    <message>
        <source>The server is busy. Please try again later.</source>
        <translation>Le serveur est occupé. Veuillez réessayer plus tard.</translation>
    </message>
    <message>
        <source>The server reported an error (%1).</source>
        <translation>Le serveur a signalé une erreur (%1).</translation>
    </message>
    <message>
        <source>No server was found at this address.</source>
        <translation>Aucun serveur n’a été trouvé à cette adresse.</translation>
    </message>
    <message>
        <source>There is no task list at this address.</source>
        <translation>Il n’y a pas de liste de tâches à cette adresse.</translation>
    </message>
    <message>
        <source>The server&apos;s certificate is not trusted.</source>
        <translation>Le certificat du serveur n’est pas approuvé.</translation>
    </message>
    <message>
        <source>The server did not answer in time.</source>
        <translation>Le serveur n’a pas répondu à temps.</translation>
    </message>
    <message>
        <source>The connection to this server would not be encrypted.</source>
        <translation>La connexion à ce serveur ne serait pas chiffrée.</translation>
    </message>
    <message>
        <source>The server&apos;s answer could not be understood.</source>
        <translation>La réponse du serveur n’a pas pu être comprise.</translation>
    </message>
    <message>
        <source>The request could not be sent to the server.</source>
        <translation>La requête n’a pas pu être envoyée au serveur.</translation>
    </message>
    <message>
        <source>The connection to the server failed.</source>
        <translation>La connexion au serveur a échoué.</translation>
    </message>
    <message>
        <source>The request was cancelled.</source>
        <translation>La requête a été annulée.</translation>
    </message>
    <message>
        <source>The server does not allow this for your account.</source>
        <translation>Le serveur n’autorise pas cela pour votre compte.</translation>
    </message>
</context>
<context>
    <name>DueCalendar</name>
    <message>
        <source>Today</source>
        <translation>Aujourd’hui</translation>
    </message>
</context>
<context>
    <name>DueNotifications</name>
    <message numerus="yes">
        <source>%n tasks are due</source>
        <translation>
            <numerusform>%n tâche arrive à échéance</numerusform>
            <numerusform>%n tâches arrivent à échéance</numerusform>
        </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Due %1</source>
        <translation>Échéance %1</translation>
    </message>
    <message>
        <source>Mark completed</source>
        <translation>Marquer comme terminée</translation>
    </message>
    <message>
        <source>Snooze</source>
        <translation>Rappeler plus tard</translation>
    </message>
    <message numerus="yes">
        <source>and %Ln more</source>
        <translation>
            <numerusform>et %Ln autre</numerusform>
            <numerusform>et %Ln autres</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DueText</name>
    <message>
        <source>Today %1</source>
        <translation>Aujourd’hui %1</translation>
    </message>
    <message>
        <source>Tomorrow %1</source>
        <translation>Demain %1</translation>
    </message>
    <message>
        <source>Yesterday %1</source>
        <translation>Hier %1</translation>
    </message>
</context>
<context>
    <name>FolderLock</name>
    <message>
        <source>The task list in &quot;%1&quot; is in use on another computer or by another user. Close it there, then start the program again.</source>
        <translation>La liste de tâches dans «&#xa0;%1&#xa0;» est utilisée sur un autre ordinateur ou par un autre utilisateur. Fermez-la là-bas, puis relancez le programme.</translation>
    </message>
    <message>
        <source>The task list in &quot;%1&quot; is in use by another copy of the program (process %2). Close it, then start the program again.</source>
        <translation>La liste de tâches dans «&#xa0;%1&#xa0;» est utilisée par une autre copie du programme (processus %2). Fermez-la, puis relancez le programme.</translation>
    </message>
    <message>
        <source>The task list in &quot;%1&quot; is in use by the user %2 on this computer (process %3). Close it there, then start the program again.</source>
        <translation>La liste de tâches dans «&#xa0;%1&#xa0;» est utilisée par l’utilisateur %2 sur cet ordinateur (processus %3). Fermez-la là-bas, puis relancez le programme.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Tasks</source>
        <translation>Tâches</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <source>New Task</source>
        <translation>Nouvelle tâche</translation>
    </message>
    <message>
        <source>Edit Task</source>
        <translation>Modifier la tâche</translation>
    </message>
    <message>
        <source>Delete Task</source>
        <translation>Supprimer la tâche</translation>
    </message>
    <message>
        <source>Hide Completed Tasks</source>
        <translation>Masquer les tâches terminées</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Résumé</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Rappel</translation>
    </message>
    <message>
        <source>Are you sure you want to quit?</source>
        <translation>Voulez-vous vraiment quitter&#x202f;?</translation>
    </message>
    <message>
        <source>Todo List</source>
        <translation>Liste de tâches</translation>
    </message>
    <message>
        <source>Filter Tasks</source>
        <translation>Filtrer les tâches</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Snooze</source>
        <translation>Rappeler plus tard</translation>
    </message>
    <message>
        <source>10 minutes</source>
        <translation>Dans 10 minutes</translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>Dans 1 heure</translation>
    </message>
    <message>
        <source>Tomorrow (at 09:00)</source>
        <translation>Demain (à 09:00)</translation>
    </message>
    <message>
        <source>Undo Delete</source>
        <translation>Annuler la suppression</translation>
    </message>
    <message>
        <source>Deleted “%1”. %2 brings it back.</source>
        <translation>Tâche «&#xa0;%1&#xa0;» supprimée. %2 la rétablit.</translation>
    </message>
    <message>
        <source>Sync Account…</source>
        <translation>Compte de synchronisation…</translation>
    </message>
    <message>
        <source>Sync Now</source>
        <translation>Synchroniser maintenant</translation>
    </message>
    <message>
        <source>“%1” is due again %2.</source>
        <translation>« %1 » est de nouveau à faire : %2.</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Oui</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Non</translation>
    </message>
</context>
<context>
    <name>PasswordKeyring</name>
    <message>
        <source>There is no keyring on this desktop</source>
        <translation>Il n’y a pas de trousseau sur ce bureau</translation>
    </message>
</context>
<context>
    <name>Priority</name>
    <message>
        <source>Low</source>
        <translation>Basse</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Haute</translation>
    </message>
</context>
<context>
    <name>ProfileFile</name>
    <message>
        <source>Invalid section name &quot;%1&quot;</source>
        <translation>Nom de section non valide&#xa0;: «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Invalid key name &quot;%1&quot;</source>
        <translation>Nom de clé non valide&#xa0;: «&#xa0;%1&#xa0;»</translation>
    </message>
</context>
<context>
    <name>ReminderNotification</name>
    <message>
        <source>Todo List</source>
        <translation>Liste de tâches</translation>
    </message>
    <message>
        <source>Time to look at your tasks.</source>
        <translation>C’est le moment de jeter un œil à vos tâches.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
</context>
<context>
    <name>RepeatDialog</name>
    <message>
        <source>Custom Repeat</source>
        <translation>Répétition personnalisée</translation>
    </message>
    <message>
        <source>Repeat every:</source>
        <translation>Répéter tous les :</translation>
    </message>
    <message>
        <source>Repeat every</source>
        <translation>Répéter tous les</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Unité</translation>
    </message>
    <message>
        <source>days</source>
        <translation>jours</translation>
    </message>
    <message>
        <source>weeks</source>
        <translation>semaines</translation>
    </message>
    <message>
        <source>months</source>
        <translation>mois</translation>
    </message>
    <message>
        <source>years</source>
        <translation>ans</translation>
    </message>
    <message>
        <source>On:</source>
        <translation>Le :</translation>
    </message>
    <message>
        <source>Ends:</source>
        <translation>Fin :</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Jamais</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Le</translation>
    </message>
    <message>
        <source>Last day</source>
        <translation>Dernier jour</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Après</translation>
    </message>
    <message>
        <source>Times</source>
        <translation>Fois</translation>
    </message>
    <message>
        <source> times</source>
        <translation> fois</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>RepeatText</name>
    <message>
        <source>every day</source>
        <translation>tous les jours</translation>
    </message>
    <message>
        <source>every weekday</source>
        <translation>chaque jour ouvré</translation>
    </message>
    <message>
        <source>every week</source>
        <translation>toutes les semaines</translation>
    </message>
    <message>
        <source>every month</source>
        <translation>tous les mois</translation>
    </message>
    <message>
        <source>every year</source>
        <translation>tous les ans</translation>
    </message>
    <message>
        <source>by a rule of its own</source>
        <translation>selon une règle à elle</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%1 le %2</translation>
    </message>
    <message>
        <source>%1, until %2</source>
        <translation>%1, jusqu&apos;au %2</translation>
    </message>
    <message numerus="yes">
        <source>%1, %n times</source>
        <translation>
            <numerusform>%1, %n fois</numerusform>
            <numerusform>%1, %n fois</numerusform>
        </translation>
    </message>
    <message>
        <source>repeats %1</source>
        <translation>se répète %1</translation>
    </message>
    <message>
        <source>repeats by a rule that cannot be read</source>
        <translation>se répète selon une règle illisible</translation>
    </message>
    <message numerus="yes">
        <source>every %n days</source>
        <translation>
            <numerusform>tous les %n jours</numerusform>
            <numerusform>tous les %n jours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>every %n weeks</source>
        <translation>
            <numerusform>toutes les %n semaines</numerusform>
            <numerusform>toutes les %n semaines</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>every %n months</source>
        <translation>
            <numerusform>tous les %n mois</numerusform>
            <numerusform>tous les %n mois</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>every %n years</source>
        <translation>
            <numerusform>tous les %n ans</numerusform>
            <numerusform>tous les %n ans</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, once</source>
        <translation>%1, une fois</translation>
    </message>
</context>
<context>
    <name>ScheduleDialog</name>
    <message>
        <source>Schedule Pop Up</source>
        <translation>Planifier le rappel</translation>
    </message>
    <message>
        <source>Select Option:</source>
        <translation>Rappel&#xa0;:</translation>
    </message>
    <message>
        <source>Select Option</source>
        <translation>Rappel</translation>
    </message>
    <message>
        <source>Disable Pop Up</source>
        <translation>Aucun rappel</translation>
    </message>
    <message>
        <source>Pop Up Every 15 Minutes</source>
        <translation>Rappel toutes les 15 minutes</translation>
    </message>
    <message>
        <source>Pop Up Every 30 Minutes</source>
        <translation>Rappel toutes les 30 minutes</translation>
    </message>
    <message>
        <source>Pop Up Every 1 Hour</source>
        <translation>Rappel toutes les heures</translation>
    </message>
    <message>
        <source>Pop Up Every 6 Hours</source>
        <translation>Rappel toutes les 6 heures</translation>
    </message>
    <message>
        <source>Pop Up Every 12 Hours</source>
        <translation>Rappel toutes les 12 heures</translation>
    </message>
    <message>
        <source>Pop Up Every 24 Hours</source>
        <translation>Rappel toutes les 24 heures</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Start Todo List when you log in, so that reminders keep coming?</source>
        <translation>Démarrer la liste de tâches à l’ouverture de session, pour que les rappels continuent d’arriver&#x202f;?</translation>
    </message>
</context>
<context>
    <name>SummaryWindow</name>
    <message>
        <source>Todo List Summary</source>
        <translation>Résumé de la liste de tâches</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Résumé</translation>
    </message>
    <message>
        <source>WordWrap</source>
        <translation>Retour à la ligne</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Select File Name</source>
        <translation>Choisir le nom du fichier</translation>
    </message>
    <message>
        <source>Text Files (*.txt)</source>
        <translation>Fichiers texte (*.txt)</translation>
    </message>
</context>
<context>
    <name>SyncAccountDialog</name>
    <message>
        <source>Sync Account</source>
        <translation>Compte de synchronisation</translation>
    </message>
    <message>
        <source>https://dav.example.org/</source>
        <translation>https://dav.example.org/</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Trust This Certificate</source>
        <translation>Faire confiance à ce certificat</translation>
    </message>
    <message>
        <source>Server address:</source>
        <translation>Adresse du serveur :</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>Nom d’utilisateur :</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>Task list:</source>
        <translation>Liste de tâches :</translation>
    </message>
    <message>
        <source>Stop Syncing</source>
        <translation>Arrêter la synchronisation</translation>
    </message>
    <message>
        <source>The server address is no web address.</source>
        <translation>L’adresse du serveur n’est pas une adresse web.</translation>
    </message>
    <message>
        <source>The address starts with http://: the password and the tasks would travel unencrypted. Connect all the same?</source>
        <translation>L’adresse commence par http:// : le mot de passe et les tâches circuleraient sans chiffrement. Se connecter quand même ?</translation>
    </message>
    <message>
        <source>Not connected: the connection would not be encrypted.</source>
        <translation>Non connecté : la connexion ne serait pas chiffrée.</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Connexion…</translation>
    </message>
    <message>
        <source>The server holds no task list yet: choose “New list…”.</source>
        <translation>Le serveur n’a encore aucune liste de tâches : choisissez « Nouvelle liste… ».</translation>
    </message>
    <message>
        <source>There is no task list at this address.</source>
        <translation>Il n’y a pas de liste de tâches à cette adresse.</translation>
    </message>
    <message>
        <source>New list…</source>
        <translation>Nouvelle liste…</translation>
    </message>
    <message>
        <source>Name of the new task list:</source>
        <translation>Nom de la nouvelle liste de tâches :</translation>
    </message>
    <message>
        <source>Tasks</source>
        <translation>Tâches</translation>
    </message>
    <message>
        <source>Making the task list…</source>
        <translation>Création de la liste de tâches…</translation>
    </message>
    <message>
        <source>Its SHA-256 fingerprint is %1.</source>
        <translation>Son empreinte SHA-256 est %1.</translation>
    </message>
    <message>
        <source>It is not the certificate you trusted before.</source>
        <translation>Ce n’est pas le certificat auquel vous avez fait confiance auparavant.</translation>
    </message>
    <message>
        <source>No keyring keeps the password (%1): it is kept only until the program ends.</source>
        <translation>Aucun trousseau ne garde le mot de passe (%1) : il n’est gardé que jusqu’à la fin du programme.</translation>
    </message>
</context>
<context>
    <name>SyncEngine</name>
    <message>
        <source>Not synced yet</source>
        <translation>Pas encore synchronisé</translation>
    </message>
    <message>
        <source>Syncing…</source>
        <translation>Synchronisation…</translation>
    </message>
    <message>
        <source>Synced at %1</source>
        <translation>Synchronisé à %1</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Hors ligne</translation>
    </message>
    <message numerus="yes">
        <source>Offline: %n changes wait</source>
        <translation>
            <numerusform>Hors ligne : %n modification attend</numerusform>
            <numerusform>Hors ligne : %n modifications attendent</numerusform>
        </translation>
    </message>
    <message>
        <source>Sync failed: %1</source>
        <translation>Échec de la synchronisation : %1</translation>
    </message>
    <message>
        <source>Sync waits for your answer</source>
        <translation>La synchronisation attend votre réponse</translation>
    </message>
    <message>
        <source>The sync&apos;s state could not be written: %1</source>
        <translation>L’état de la synchronisation n’a pas pu être écrit : %1</translation>
    </message>
</context>
<context>
    <name>TaskDialog</name>
    <message>
        <source>Task Properties</source>
        <translation>Propriétés de la tâche</translation>
    </message>
    <message>
        <source>Task Title:</source>
        <translation>Titre&#xa0;:</translation>
    </message>
    <message>
        <source>Task Title</source>
        <translation>Titre de la tâche</translation>
    </message>
    <message>
        <source>Task Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>Terminée</translation>
    </message>
    <message>
        <source>Task Priority</source>
        <translation>Priorité</translation>
    </message>
    <message>
        <source>Task Details</source>
        <translation>Détails</translation>
    </message>
    <message>
        <source>WordWrap</source>
        <translation>Retour à la ligne</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Please, enter a task title!</source>
        <translation>Veuillez saisir un titre pour la tâche&#x202f;!</translation>
    </message>
    <message>
        <source>A sync tool&apos;s conflict copy of a task. OK keeps this version
as the task, and moves the copy to the trash.</source>
        <translation>Copie en conflit d’une tâche, créée par un outil de synchronisation. OK garde
cette version comme tâche et met la copie à la corbeille.</translation>
    </message>
    <message>
        <source>Due</source>
        <translation>Échéance</translation>
    </message>
    <message>
        <source>Due:</source>
        <translation>Échéance :</translation>
    </message>
    <message>
        <source>Due date and time</source>
        <translation>Date et heure d’échéance</translation>
    </message>
    <message>
        <source>Repeat:</source>
        <translation>Répéter :</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Répéter</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Jamais</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>Tous les jours</translation>
    </message>
    <message>
        <source>Every weekday</source>
        <translation>Chaque jour ouvré</translation>
    </message>
    <message>
        <source>Every week</source>
        <translation>Toutes les semaines</translation>
    </message>
    <message>
        <source>Every month</source>
        <translation>Tous les mois</translation>
    </message>
    <message>
        <source>Every year</source>
        <translation>Tous les ans</translation>
    </message>
    <message>
        <source>Custom: %1</source>
        <translation>Personnalisée : %1</translation>
    </message>
    <message>
        <source>A rule that cannot be read</source>
        <translation>Une règle illisible</translation>
    </message>
    <message>
        <source>Custom…</source>
        <translation>Personnalisée…</translation>
    </message>
</context>
<context>
    <name>TaskFilterBar</name>
    <message>
        <source>Filter tasks</source>
        <translation>Filtrer les tâches</translation>
    </message>
    <message>
        <source>Filter tasks by title or details</source>
        <translation>Filtrer les tâches par titre ou par détails</translation>
    </message>
    <message numerus="yes">
        <source>Tasks shown: %n</source>
        <translation>
            <numerusform>Tâche affichée&#xa0;: %n</numerusform>
            <numerusform>Tâches affichées&#xa0;: %n</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TaskListModel</name>
    <message>
        <source>Completed</source>
        <translation>Terminée</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Priorité</translation>
    </message>
    <message>
        <source>Task Description</source>
        <translation>Description de la tâche</translation>
    </message>
    <message>
        <source>Not completed</source>
        <translation>Non terminée</translation>
    </message>
    <message>
        <source>(conflict)</source>
        <translation>(conflit)</translation>
    </message>
    <message>
        <source>Due</source>
        <translation>Échéance</translation>
    </message>
    <message>
        <source>(snoozed until %1)</source>
        <translation>(rappel reporté à %1)</translation>
    </message>
    <message>
        <source>overdue</source>
        <translation>en retard</translation>
    </message>
    <message>
        <source>snoozed until %1</source>
        <translation>rappel reporté à %1</translation>
    </message>
</context>
<context>
    <name>TaskListView</name>
    <message>
        <source>All tasks are completed and hidden. View → Hide Completed Tasks shows them again.</source>
        <translation>Toutes les tâches sont terminées et masquées. Affichez-les de nouveau avec Affichage → Masquer les tâches terminées.</translation>
    </message>
    <message>
        <source>No tasks yet. Tasks → New Task adds one.</source>
        <translation>Aucune tâche pour l’instant. Ajoutez-en une avec Tâches → Nouvelle tâche.</translation>
    </message>
    <message>
        <source>No task holds “%1”.</source>
        <translation>Aucune tâche ne contient «&#xa0;%1&#xa0;».</translation>
    </message>
</context>
<context>
    <name>TaskSync</name>
    <message>
        <source>Syncing…</source>
        <translation>Synchronisation…</translation>
    </message>
    <message>
        <source>Sync paused: the password is needed. Tasks → Sync Account… gives it.</source>
        <translation>Synchronisation en pause : le mot de passe manque. Tâches → Compte de synchronisation… le demande.</translation>
    </message>
    <message>
        <source>The server no longer holds %1 of the %2 tasks here. Delete them here too? No keeps them, and puts them back on the server.</source>
        <translation>Le serveur n’a plus %1 des %2 tâches d’ici. Les supprimer ici aussi ? Non les garde et les remet sur le serveur.</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>Show Todo List</source>
        <translation>Afficher la liste de tâches</translation>
    </message>
    <message>
        <source>New Task</source>
        <translation>Nouvelle tâche</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Hide Todo List</source>
        <translation>Masquer la liste de tâches</translation>
    </message>
</context>
</TS>
