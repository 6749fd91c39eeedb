<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AppError</name>
    <message>
        <source>Unable to write to %1</source>
        <translation>In die Datei %1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht erstellt werden. %2</translation>
    </message>
    <message>
        <source>Cannot remove file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht entfernt werden. %2</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>Keine gewöhnliche Datei</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Show this help and exit.</source>
        <translation>Diese Hilfe anzeigen und beenden.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Die Version anzeigen und beenden.</translation>
    </message>
    <message>
        <source>Unexpected argument: %1</source>
        <translation>Unerwartetes Argument: %1</translation>
    </message>
    <message>
        <source>Start with the window in the notification area, or minimised where the desktop has none.</source>
        <translation>Mit dem Fenster im Benachrichtigungsfeld starten, oder minimiert, wenn die Arbeitsumgebung keines hat.</translation>
    </message>
    <message>
        <source>A small to-do list: tasks with a title, a completed mark, a priority, details and an optional due date and time. When a task falls due, a desktop notification offers to open it, mark it completed or snooze it. A reminder can bring the window back at a chosen interval; minimised, the window waits in the notification area.</source>
        <translation>Eine kleine Aufgabenliste: Aufgaben mit Titel, Erledigt-Markierung, Priorität, Details und auf Wunsch einem Fälligkeitsdatum mit Uhrzeit. Wird eine Aufgabe fällig, bietet eine Benachrichtigung an, sie zu öffnen, als erledigt zu markieren oder später zu erinnern. Eine Erinnerung kann das Fenster in einem gewählten Abstand zurückholen; minimiert wartet das Fenster im Benachrichtigungsfeld.</translation>
    </message>
    <message>
        <source>Open a new task in the running copy, or start with one.</source>
        <translation>Eine neue Aufgabe in der laufenden Kopie öffnen, oder mit einer neuen Aufgabe starten.</translation>
    </message>
    <message>
        <source>Tasks menu: New Task (Ctrl+N), Edit Task (Enter or F2, or a double-click), Delete Task (Delete; the task goes to the trash), Undo Delete (Ctrl+Z), Sync Account… (a CalDAV server&apos;s task list to keep in step with), Sync Now (F5), Quit (Ctrl+Q). View menu: Hide Completed Tasks (Ctrl+H), Filter Tasks (Ctrl+F; Esc shows every task again). Summary shows a text report of every task, which can be saved; Schedule sets the reminder. Space ticks the selected task, and a click on a column header sorts the list by it.</source>
        <translation>Menü Aufgaben: Neue Aufgabe (Strg+N), Aufgabe bearbeiten (Eingabe oder F2 oder ein Doppelklick), Aufgabe löschen (Entf; die Aufgabe kommt in den Papierkorb), Löschen rückgängig (Strg+Z), Synchronisierungskonto… (die Aufgabenliste eines CalDAV-Servers, mit der abgeglichen wird), Jetzt synchronisieren (F5), Beenden (Strg+Q). Menü Ansicht: Erledigte Aufgaben ausblenden (Strg+H), Aufgaben filtern (Strg+F; Esc zeigt wieder alle Aufgaben). Übersicht zeigt einen Textbericht aller Aufgaben, der gespeichert werden kann; Zeitplan stellt die Erinnerung ein. Leertaste hakt die gewählte Aufgabe ab, und ein Klick auf einen Spaltenkopf sortiert die Liste danach.</translation>
    </message>
    <message>
        <source>An installed copy (under /usr, or installed with cmake --install) keeps its files in the user&apos;s data folder, $XDG_DATA_HOME/todolist, by default ~/.local/share/todolist: the tasks in Tasks/, the settings in Config.cfg, what the CalDAV sync remembers in Sync/, the branding in i.ini. The sync account&apos;s password is kept in the desktop&apos;s keyring. A portable copy, a lone executable in a folder of its own, keeps them beside the executable, or in the user&apos;s data folder when that folder cannot be written.</source>
        <translation>Eine installierte Kopie (unter /usr oder mit cmake --install installiert) hält ihre Dateien im Datenordner des Benutzers, $XDG_DATA_HOME/todolist, standardmäßig ~/.local/share/todolist: die Aufgaben in Tasks/, die Einstellungen in Config.cfg, was die CalDAV-Synchronisierung sich merkt in Sync/, das Branding in i.ini. Das Passwort des Synchronisierungskontos liegt im Schlüsselbund des Desktops. Eine portable Kopie, eine einzelne ausführbare Datei in einem eigenen Ordner, hält sie neben der ausführbaren Datei oder im Datenordner des Benutzers, wenn dieser Ordner nicht beschrieben werden kann.</translation>
    </message>
</context>
<context>
    <name>DavReply</name>
    <message>
        <source>The user name or password is wrong.</source>
        <translation>Der Benutzername oder das Passwort ist falsch.</translation>
    </message>
    <message>
        <source>The server no longer has this task or task list.</source>
        <translation>Der Server hat diese Aufgabe oder Aufgabenliste nicht mehr.</translation>
    </message>
    <message>
        <source>The task was changed on the server meanwhile.</source>
        <translation>Die Aufgabe wurde inzwischen auf dem Server geändert.</translation>
    </message>
    <message>
        <source>The server could not say what changed since the last sync.</source>
        <translation>Der Server konnte nicht sagen, was sich seit dem letzten Abgleich geändert hat.</translation>
    </message>
    <message>
        <source>The server is busy. Please try again later.</source>
        <translation>Der Server ist ausgelastet. Bitte versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <source>The server reported an error (%1).</source>
        <translation>Der Server meldete einen Fehler (%1).</translation>
    </message>
    <message>
        <source>No server was found at this address.</source>
        <translation>Unter dieser Adresse wurde kein Server gefunden.</translation>
    </message>
    <message>
        <source>There is no task list at this address.</source>
        <translation>Unter dieser Adresse gibt es keine Aufgabenliste.</translation>
    </message>
    <message>
        <source>The server&apos;s certificate is not trusted.</source>
        <translation>Dem Zertifikat des Servers wird nicht vertraut.</translation>
    </message>
    <message>
        <source>The server did not answer in time.</source>
        <translation>Der Server hat nicht rechtzeitig geantwortet.</translation>
    </message>
    <message>
        <source>The connection to this server would not be encrypted.</source>
        <translation>Die Verbindung zu diesem Server wäre nicht verschlüsselt.</translation>
    </message>
    <message>
        <source>The server&apos;s answer could not be understood.</source>
        <translation>Die Antwort des Servers war nicht verständlich.</translation>
    </message>
    <message>
        <source>The request could not be sent to the server.</source>
        <translation>Die Anfrage konnte nicht an den Server gesendet werden.</translation>
    </message>
    <message>
        <source>The connection to the server failed.</source>
        <translation>Die Verbindung zum Server ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>The request was cancelled.</source>
        <translation>Die Anfrage wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The server does not allow this for your account.</source>
        <translation>Der Server erlaubt dies für Ihr Konto nicht.</translation>
    </message>
</context>
<context>
    <name>DueCalendar</name>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
</context>
<context>
    <name>DueNotifications</name>
    <message numerus="yes">
        <source>%n tasks are due</source>
        <translation>
            <numerusform>%n Aufgabe ist fällig</numerusform>
            <numerusform>%n Aufgaben sind fällig</numerusform>
        </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Due %1</source>
        <translation>Fällig am %1</translation>
    </message>
    <message>
        <source>Mark completed</source>
        <translation>Als erledigt markieren</translation>
    </message>
    <message>
        <source>Snooze</source>
        <translation>Später erinnern</translation>
    </message>
    <message numerus="yes">
        <source>and %Ln more</source>
        <translation>
            <numerusform>und %Ln weitere</numerusform>
            <numerusform>und %Ln weitere</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DueText</name>
    <message>
        <source>Today %1</source>
        <translation>Heute %1</translation>
    </message>
    <message>
        <source>Tomorrow %1</source>
        <translation>Morgen %1</translation>
    </message>
    <message>
        <source>Yesterday %1</source>
        <translation>Gestern %1</translation>
    </message>
</context>
<context>
    <name>FolderLock</name>
    <message>
        <source>The task list in &quot;%1&quot; is in use on another computer or by another user. Close it there, then start the program again.</source>
        <translation>Die Aufgabenliste in „%1“ wird auf einem anderen Computer oder von einem anderen Benutzer verwendet. Schließen Sie sie dort und starten Sie das Programm dann erneut.</translation>
    </message>
    <message>
        <source>The task list in &quot;%1&quot; is in use by another copy of the program (process %2). Close it, then start the program again.</source>
        <translation>Die Aufgabenliste in „%1“ wird von einer anderen Kopie des Programms verwendet (Prozess %2). Schließen Sie diese und starten Sie das Programm dann erneut.</translation>
    </message>
    <message>
        <source>The task list in &quot;%1&quot; is in use by the user %2 on this computer (process %3). Close it there, then start the program again.</source>
        <translation>Die Aufgabenliste in „%1“ wird auf diesem Computer vom Benutzer %2 verwendet (Prozess %3). Schließen Sie sie dort und starten Sie das Programm dann erneut.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Tasks</source>
        <translation>Aufgaben</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>New Task</source>
        <translation>Neue Aufgabe</translation>
    </message>
    <message>
        <source>Edit Task</source>
        <translation>Aufgabe bearbeiten</translation>
    </message>
    <message>
        <source>Delete Task</source>
        <translation>Aufgabe löschen</translation>
    </message>
    <message>
        <source>Hide Completed Tasks</source>
        <translation>Erledigte Aufgaben ausblenden</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Übersicht</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Erinnerung</translation>
    </message>
    <message>
        <source>Are you sure you want to quit?</source>
        <translation>Möchten Sie das Programm wirklich beenden?</translation>
    </message>
    <message>
        <source>Todo List</source>
        <translation>Aufgabenliste</translation>
    </message>
    <message>
        <source>Filter Tasks</source>
        <translation>Aufgaben filtern</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Snooze</source>
        <translation>Später erinnern</translation>
    </message>
    <message>
        <source>10 minutes</source>
        <translation>In 10 Minuten</translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>In 1 Stunde</translation>
    </message>
    <message>
        <source>Tomorrow (at 09:00)</source>
        <translation>Morgen (um 09:00)</translation>
    </message>
    <message>
        <source>Undo Delete</source>
        <translation>Löschen rückgängig machen</translation>
    </message>
    <message>
        <source>Deleted “%1”. %2 brings it back.</source>
        <translation>„%1“ gelöscht. %2 holt die Aufgabe zurück.</translation>
    </message>
    <message>
        <source>Sync Account…</source>
        <translation>Synchronisierungskonto…</translation>
    </message>
    <message>
        <source>Sync Now</source>
        <translation>Jetzt synchronisieren</translation>
    </message>
    <message>
        <source>“%1” is due again %2.</source>
        <translation>„%1“ ist wieder fällig: %2.</translation>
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
        <translation>Bestätigung</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
</context>
<context>
    <name>PasswordKeyring</name>
    <message>
        <source>There is no keyring on this desktop</source>
        <translation>Auf diesem Desktop gibt es keinen Schlüsselbund</translation>
    </message>
</context>
<context>
    <name>Priority</name>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
</context>
<context>
    <name>ProfileFile</name>
    <message>
        <source>Invalid section name &quot;%1&quot;</source>
        <translation>Ungültiger Abschnittsname „%1“</translation>
    </message>
    <message>
        <source>Invalid key name &quot;%1&quot;</source>
        <translation>Ungültiger Schlüsselname „%1“</translation>
    </message>
</context>
<context>
    <name>ReminderNotification</name>
    <message>
        <source>Todo List</source>
        <translation>Aufgabenliste</translation>
    </message>
    <message>
        <source>Time to look at your tasks.</source>
        <translation>Zeit, einen Blick auf Ihre Aufgaben zu werfen.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
</context>
<context>
    <name>RepeatDialog</name>
    <message>
        <source>Custom Repeat</source>
        <translation>Eigene Wiederholung</translation>
    </message>
    <message>
        <source>Repeat every:</source>
        <translation>Wiederholen alle:</translation>
    </message>
    <message>
        <source>Repeat every</source>
        <translation>Wiederholen alle</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Einheit</translation>
    </message>
    <message>
        <source>days</source>
        <translation>Tage</translation>
    </message>
    <message>
        <source>weeks</source>
        <translation>Wochen</translation>
    </message>
    <message>
        <source>months</source>
        <translation>Monate</translation>
    </message>
    <message>
        <source>years</source>
        <translation>Jahre</translation>
    </message>
    <message>
        <source>On:</source>
        <translation>Am:</translation>
    </message>
    <message>
        <source>Ends:</source>
        <translation>Endet:</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Am</translation>
    </message>
    <message>
        <source>Last day</source>
        <translation>Letzter Tag</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Nach</translation>
    </message>
    <message>
        <source>Times</source>
        <translation>Male</translation>
    </message>
    <message>
        <source> times</source>
        <translation> Mal</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>RepeatText</name>
    <message>
        <source>every day</source>
        <translation>jeden Tag</translation>
    </message>
    <message>
        <source>every weekday</source>
        <translation>jeden Werktag</translation>
    </message>
    <message>
        <source>every week</source>
        <translation>jede Woche</translation>
    </message>
    <message>
        <source>every month</source>
        <translation>jeden Monat</translation>
    </message>
    <message>
        <source>every year</source>
        <translation>jedes Jahr</translation>
    </message>
    <message>
        <source>by a rule of its own</source>
        <translation>nach einer eigenen Regel</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%1 am %2</translation>
    </message>
    <message>
        <source>%1, until %2</source>
        <translation>%1, bis %2</translation>
    </message>
    <message numerus="yes">
        <source>%1, %n times</source>
        <translation>
            <numerusform>%1, %n Mal</numerusform>
            <numerusform>%1, %n Mal</numerusform>
        </translation>
    </message>
    <message>
        <source>repeats %1</source>
        <translation>wiederholt sich %1</translation>
    </message>
    <message>
        <source>repeats by a rule that cannot be read</source>
        <translation>wiederholt sich nach einer Regel, die nicht gelesen werden kann</translation>
    </message>
    <message numerus="yes">
        <source>every %n days</source>
        <translation>
            <numerusform>jeden %n. Tag</numerusform>
            <numerusform>alle %n Tage</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>every %n weeks</source>
        <translation>
            <numerusform>jede %n. Woche</numerusform>
            <numerusform>alle %n Wochen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>every %n months</source>
        <translation>
            <numerusform>jeden %n. Monat</numerusform>
            <numerusform>alle %n Monate</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>every %n years</source>
        <translation>
            <numerusform>jedes %n. Jahr</numerusform>
            <numerusform>alle %n Jahre</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, once</source>
        <translation>%1, einmal</translation>
    </message>
</context>
<context>
    <name>ScheduleDialog</name>
    <message>
        <source>Schedule Pop Up</source>
        <translation>Erinnerung planen</translation>
    </message>
    <message>
        <source>Select Option:</source>
        <translation>Erinnerung:</translation>
    </message>
    <message>
        <source>Select Option</source>
        <translation>Erinnerung</translation>
    </message>
    <message>
        <source>Disable Pop Up</source>
        <translation>Keine Erinnerung</translation>
    </message>
    <message>
        <source>Pop Up Every 15 Minutes</source>
        <translation>Alle 15 Minuten erinnern</translation>
    </message>
    <message>
        <source>Pop Up Every 30 Minutes</source>
        <translation>Alle 30 Minuten erinnern</translation>
    </message>
    <message>
        <source>Pop Up Every 1 Hour</source>
        <translation>Jede Stunde erinnern</translation>
    </message>
    <message>
        <source>Pop Up Every 6 Hours</source>
        <translation>Alle 6 Stunden erinnern</translation>
    </message>
    <message>
        <source>Pop Up Every 12 Hours</source>
        <translation>Alle 12 Stunden erinnern</translation>
    </message>
    <message>
        <source>Pop Up Every 24 Hours</source>
        <translation>Alle 24 Stunden erinnern</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Start Todo List when you log in, so that reminders keep coming?</source>
        <translation>Aufgabenliste bei der Anmeldung starten, damit die Erinnerungen weiterhin erscheinen?</translation>
    </message>
</context>
<context>
    <name>SummaryWindow</name>
    <message>
        <source>Todo List Summary</source>
        <translation>Übersicht der Aufgabenliste</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Übersicht</translation>
    </message>
    <message>
        <source>WordWrap</source>
        <translation>Zeilenumbruch</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Select File Name</source>
        <translation>Dateinamen wählen</translation>
    </message>
    <message>
        <source>Text Files (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
</context>
<context>
    <name>SyncAccountDialog</name>
    <message>
        <source>Sync Account</source>
        <translation>Synchronisierungskonto</translation>
    </message>
    <message>
        <source>https://dav.example.org/</source>
        <translation>https://dav.example.org/</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Trust This Certificate</source>
        <translation>Diesem Zertifikat vertrauen</translation>
    </message>
    <message>
        <source>Server address:</source>
        <translation>Serveradresse:</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Task list:</source>
        <translation>Aufgabenliste:</translation>
    </message>
    <message>
        <source>Stop Syncing</source>
        <translation>Synchronisierung beenden</translation>
    </message>
    <message>
        <source>The server address is no web address.</source>
        <translation>Die Serveradresse ist keine Webadresse.</translation>
    </message>
    <message>
        <source>The address starts with http://: the password and the tasks would travel unencrypted. Connect all the same?</source>
        <translation>Die Adresse beginnt mit http://: Passwort und Aufgaben würden unverschlüsselt übertragen. Trotzdem verbinden?</translation>
    </message>
    <message>
        <source>Not connected: the connection would not be encrypted.</source>
        <translation>Nicht verbunden: Die Verbindung wäre nicht verschlüsselt.</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Verbinden…</translation>
    </message>
    <message>
        <source>The server holds no task list yet: choose “New list…”.</source>
        <translation>Der Server hat noch keine Aufgabenliste: Wählen Sie „Neue Liste…“.</translation>
    </message>
    <message>
        <source>There is no task list at this address.</source>
        <translation>An dieser Adresse gibt es keine Aufgabenliste.</translation>
    </message>
    <message>
        <source>New list…</source>
        <translation>Neue Liste…</translation>
    </message>
    <message>
        <source>Name of the new task list:</source>
        <translation>Name der neuen Aufgabenliste:</translation>
    </message>
    <message>
        <source>Tasks</source>
        <translation>Aufgaben</translation>
    </message>
    <message>
        <source>Making the task list…</source>
        <translation>Die Aufgabenliste wird angelegt…</translation>
    </message>
    <message>
        <source>Its SHA-256 fingerprint is %1.</source>
        <translation>Sein SHA-256-Fingerabdruck ist %1.</translation>
    </message>
    <message>
        <source>It is not the certificate you trusted before.</source>
        <translation>Es ist nicht das Zertifikat, dem Sie zuvor vertraut haben.</translation>
    </message>
    <message>
        <source>No keyring keeps the password (%1): it is kept only until the program ends.</source>
        <translation>Kein Schlüsselbund bewahrt das Passwort auf (%1): Es wird nur bis zum Ende des Programms behalten.</translation>
    </message>
</context>
<context>
    <name>SyncEngine</name>
    <message>
        <source>Not synced yet</source>
        <translation>Noch nicht synchronisiert</translation>
    </message>
    <message>
        <source>Syncing…</source>
        <translation>Synchronisiere…</translation>
    </message>
    <message>
        <source>Synced at %1</source>
        <translation>Synchronisiert um %1</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message numerus="yes">
        <source>Offline: %n changes wait</source>
        <translation>
            <numerusform>Offline: %n Änderung wartet</numerusform>
            <numerusform>Offline: %n Änderungen warten</numerusform>
        </translation>
    </message>
    <message>
        <source>Sync failed: %1</source>
        <translation>Synchronisierung fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Sync waits for your answer</source>
        <translation>Die Synchronisierung wartet auf Ihre Antwort</translation>
    </message>
    <message>
        <source>The sync&apos;s state could not be written: %1</source>
        <translation>Der Stand der Synchronisierung konnte nicht geschrieben werden: %1</translation>
    </message>
</context>
<context>
    <name>TaskDialog</name>
    <message>
        <source>Task Properties</source>
        <translation>Aufgabeneigenschaften</translation>
    </message>
    <message>
        <source>Task Title:</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <source>Task Title</source>
        <translation>Titel der Aufgabe</translation>
    </message>
    <message>
        <source>Task Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>Erledigt</translation>
    </message>
    <message>
        <source>Task Priority</source>
        <translation>Priorität</translation>
    </message>
    <message>
        <source>Task Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>WordWrap</source>
        <translation>Zeilenumbruch</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Please, enter a task title!</source>
        <translation>Bitte geben Sie einen Titel für die Aufgabe ein.</translation>
    </message>
    <message>
        <source>A sync tool&apos;s conflict copy of a task. OK keeps this version
as the task, and moves the copy to the trash.</source>
        <translation>Eine Konfliktkopie, die ein Synchronisierungsprogramm angelegt hat. OK übernimmt
diese Fassung als Aufgabe und verschiebt die Kopie in den Papierkorb.</translation>
    </message>
    <message>
        <source>Due</source>
        <translation>Fällig</translation>
    </message>
    <message>
        <source>Due:</source>
        <translation>Fällig:</translation>
    </message>
    <message>
        <source>Due date and time</source>
        <translation>Fälligkeitsdatum und -uhrzeit</translation>
    </message>
    <message>
        <source>Repeat:</source>
        <translation>Wiederholen:</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>Jeden Tag</translation>
    </message>
    <message>
        <source>Every weekday</source>
        <translation>Jeden Werktag</translation>
    </message>
    <message>
        <source>Every week</source>
        <translation>Jede Woche</translation>
    </message>
    <message>
        <source>Every month</source>
        <translation>Jeden Monat</translation>
    </message>
    <message>
        <source>Every year</source>
        <translation>Jedes Jahr</translation>
    </message>
    <message>
        <source>Custom: %1</source>
        <translation>Eigene: %1</translation>
    </message>
    <message>
        <source>A rule that cannot be read</source>
        <translation>Eine Regel, die nicht gelesen werden kann</translation>
    </message>
    <message>
        <source>Custom…</source>
        <translation>Eigene…</translation>
    </message>
</context>
<context>
    <name>TaskFilterBar</name>
    <message>
        <source>Filter tasks</source>
        <translation>Aufgaben filtern</translation>
    </message>
    <message>
        <source>Filter tasks by title or details</source>
        <translation>Aufgaben nach Titel oder Details filtern</translation>
    </message>
    <message numerus="yes">
        <source>Tasks shown: %n</source>
        <translation>
            <numerusform>Angezeigte Aufgaben: %n</numerusform>
            <numerusform>Angezeigte Aufgaben: %n</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TaskListModel</name>
    <message>
        <source>Completed</source>
        <translation>Erledigt</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Priorität</translation>
    </message>
    <message>
        <source>Task Description</source>
        <translation>Aufgabenbeschreibung</translation>
    </message>
    <message>
        <source>Not completed</source>
        <translation>Nicht erledigt</translation>
    </message>
    <message>
        <source>(conflict)</source>
        <translation>(Konflikt)</translation>
    </message>
    <message>
        <source>Due</source>
        <translation>Fällig</translation>
    </message>
    <message>
        <source>(snoozed until %1)</source>
        <translation>(später erinnern: %1)</translation>
    </message>
    <message>
        <source>overdue</source>
        <translation>überfällig</translation>
    </message>
    <message>
        <source>snoozed until %1</source>
        <translation>Erinnerung verschoben bis %1</translation>
    </message>
</context>
<context>
    <name>TaskListView</name>
    <message>
        <source>All tasks are completed and hidden. View → Hide Completed Tasks shows them again.</source>
        <translation>Alle Aufgaben sind erledigt und ausgeblendet. Mit Ansicht → Erledigte Aufgaben ausblenden zeigen Sie sie wieder an.</translation>
    </message>
    <message>
        <source>No tasks yet. Tasks → New Task adds one.</source>
        <translation>Noch keine Aufgaben. Mit Aufgaben → Neue Aufgabe legen Sie eine an.</translation>
    </message>
    <message>
        <source>No task holds “%1”.</source>
        <translation>Keine Aufgabe enthält „%1“.</translation>
    </message>
</context>
<context>
    <name>TaskSync</name>
    <message>
        <source>Syncing…</source>
        <translation>Synchronisiere…</translation>
    </message>
    <message>
        <source>Sync paused: the password is needed. Tasks → Sync Account… gives it.</source>
        <translation>Synchronisierung angehalten: Das Passwort fehlt. Aufgaben → Synchronisierungskonto… nimmt es entgegen.</translation>
    </message>
    <message>
        <source>The server no longer holds %1 of the %2 tasks here. Delete them here too? No keeps them, and puts them back on the server.</source>
        <translation>Der Server hat %1 der %2 Aufgaben von hier nicht mehr. Auch hier löschen? Nein behält sie und stellt sie wieder auf den Server.</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>Show Todo List</source>
        <translation>Aufgabenliste zeigen</translation>
    </message>
    <message>
        <source>New Task</source>
        <translation>Neue Aufgabe</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Hide Todo List</source>
        <translation>Aufgabenliste ausblenden</translation>
    </message>
</context>
</TS>
