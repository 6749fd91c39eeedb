<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>AppError</name>
    <message>
        <source>Unable to write to %1</source>
        <translation>No se puede escribir en %1</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>No se puede abrir el archivo «%1». %2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>No se puede crear el archivo «%1». %2</translation>
    </message>
    <message>
        <source>Cannot remove file &quot;%1&quot;. %2</source>
        <translation>No se puede eliminar el archivo «%1». %2</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>No es un archivo normal</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Show this help and exit.</source>
        <translation>Mostrar esta ayuda y salir.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Mostrar la versión y salir.</translation>
    </message>
    <message>
        <source>Unexpected argument: %1</source>
        <translation>Argumento inesperado: %1</translation>
    </message>
    <message>
        <source>Start with the window in the notification area, or minimised where the desktop has none.</source>
        <translation>Iniciar con la ventana en el área de notificación, o minimizada si el escritorio no tiene ninguna.</translation>
    </message>
    <message>
        <source>A small to-do list: tasks with a title, a completed mark, a priority, details and an optional due date and time. When a task falls due, a desktop notification offers to open it, mark it completed or snooze it. A reminder can bring the window back at a chosen interval; minimised, the window waits in the notification area.</source>
        <translation>Una pequeña lista de tareas: tareas con un título, una marca de completada, una prioridad, detalles y, si se desea, una fecha y hora de vencimiento. Cuando vence una tarea, una notificación del escritorio ofrece abrirla, marcarla como completada o posponerla. Un recordatorio puede traer de vuelta la ventana cada cierto intervalo; minimizada, la ventana espera en el área de notificación.</translation>
    </message>
    <message>
        <source>Open a new task in the running copy, or start with one.</source>
        <translation>Abrir una tarea nueva en la copia en ejecución, o empezar con una.</translation>
    </message>
    <message>
        <source>Tasks menu: New Task (Ctrl+N), Edit Task (Enter or F2, or a double-click), Delete Task (Delete; the task goes to the trash), Undo Delete (Ctrl+Z), Sync Account… (a CalDAV server&apos;s task list to keep in step with), Sync Now (F5), Quit (Ctrl+Q). View menu: Hide Completed Tasks (Ctrl+H), Filter Tasks (Ctrl+F; Esc shows every task again). Summary shows a text report of every task, which can be saved; Schedule sets the reminder. Space ticks the selected task, and a click on a column header sorts the list by it.</source>
        <translation>Menú Tareas: Nueva tarea (Ctrl+N), Editar tarea (Intro o F2, o un doble clic), Eliminar tarea (Supr; la tarea va a la papelera), Deshacer eliminación (Ctrl+Z), Cuenta de sincronización… (la lista de tareas de un servidor CalDAV con la que sincronizar), Sincronizar ahora (F5), Salir (Ctrl+Q). Menú Ver: Ocultar tareas completadas (Ctrl+H), Filtrar tareas (Ctrl+F; Esc vuelve a mostrar todas las tareas). Resumen muestra un informe de texto de todas las tareas, que se puede guardar; Programación ajusta el recordatorio. Espacio marca la tarea seleccionada, y un clic en el encabezado de una columna ordena la lista por ella.</translation>
    </message>
    <message>
        <source>An installed copy (under /usr, or installed with cmake --install) keeps its files in the user&apos;s data folder, $XDG_DATA_HOME/todolist, by default ~/.local/share/todolist: the tasks in Tasks/, the settings in Config.cfg, what the CalDAV sync remembers in Sync/, the branding in i.ini. The sync account&apos;s password is kept in the desktop&apos;s keyring. A portable copy, a lone executable in a folder of its own, keeps them beside the executable, or in the user&apos;s data folder when that folder cannot be written.</source>
        <translation>Una copia instalada (en /usr, o instalada con cmake --install) guarda sus archivos en la carpeta de datos del usuario, $XDG_DATA_HOME/todolist, por defecto ~/.local/share/todolist: las tareas en Tasks/, la configuración en Config.cfg, lo que recuerda la sincronización CalDAV en Sync/, la marca en i.ini. La contraseña de la cuenta de sincronización se guarda en el llavero del escritorio. Una copia portátil, un ejecutable solo en una carpeta propia, los guarda junto al ejecutable, o en la carpeta de datos del usuario cuando no se puede escribir en esa carpeta.</translation>
    </message>
</context>
<context>
    <name>DavReply</name>
    <message>
        <source>The user name or password is wrong.</source>
        <translation>El nombre de usuario o la contraseña no son correctos.</translation>
    </message>
    <message>
        <source>The server no longer has this task or task list.</source>
        <translation>El servidor ya no tiene esta tarea o lista de tareas.</translation>
    </message>
    <message>
        <source>The task was changed on the server meanwhile.</source>
        <translation>La tarea se modificó en el servidor mientras tanto.</translation>
    </message>
    <message>
        <source>The server could not say what changed since the last sync.</source>
        <translation>El servidor no pudo indicar qué ha cambiado desde la última sincronización.</translation>
    </message>
    <message>
        <source>The server is busy. Please try again later.</source>
        <translation>El servidor está ocupado. Vuelva a intentarlo más tarde.</translation>
    </message>
    <message>
        <source>The server reported an error (%1).</source>
        <translation>El servidor informó de un error (%1).</translation>
    </message>
    <message>
        <source>No server was found at this address.</source>
        <translation>No se encontró ningún servidor en esta dirección.</translation>
    </message>
    <message>
        <source>There is no task list at this address.</source>
        <translation>No hay ninguna lista de tareas en esta dirección.</translation>
    </message>
    <message>
        <source>The server&apos;s certificate is not trusted.</source>
        <translation>El certificado del servidor no es de confianza.</translation>
    </message>
    <message>
        <source>The server did not answer in time.</source>
        <translation>El servidor no respondió a tiempo.</translation>
    </message>
    <message>
        <source>The connection to this server would not be encrypted.</source>
        <translation>La conexión con este servidor no estaría cifrada.</translation>
    </message>
    <message>
        <source>The server&apos;s answer could not be understood.</source>
        <translation>No se pudo entender la respuesta del servidor.</translation>
    </message>
    <message>
        <source>The request could not be sent to the server.</source>
        <translation>No se pudo enviar la solicitud al servidor.</translation>
    </message>
    <message>
        <source>The connection to the server failed.</source>
        <translation>La conexión con el servidor falló.</translation>
    </message>
    <message>
        <source>The request was cancelled.</source>
        <translation>Se canceló la solicitud.</translation>
    </message>
    <message>
        <source>The server does not allow this for your account.</source>
        <translation>El servidor no permite esto para su cuenta.</translation>
    </message>
</context>
<context>
    <name>DueCalendar</name>
    <message>
        <source>Today</source>
        <translation>Hoy</translation>
    </message>
</context>
<context>
    <name>DueNotifications</name>
    <message numerus="yes">
        <source>%n tasks are due</source>
        <translation>
            <numerusform>%n tarea vence</numerusform>
            <numerusform>%n tareas vencen</numerusform>
        </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Due %1</source>
        <translation>Vence el %1</translation>
    </message>
    <message>
        <source>Mark completed</source>
        <translation>Marcar como completada</translation>
    </message>
    <message>
        <source>Snooze</source>
        <translation>Posponer</translation>
    </message>
    <message numerus="yes">
        <source>and %Ln more</source>
        <translation>
            <numerusform>y %Ln más</numerusform>
            <numerusform>y %Ln más</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DueText</name>
    <message>
        <source>Today %1</source>
        <translation>Hoy %1</translation>
    </message>
    <message>
        <source>Tomorrow %1</source>
        <translation>Mañana %1</translation>
    </message>
    <message>
        <source>Yesterday %1</source>
        <translation>Ayer %1</translation>
    </message>
</context>
<context>
    <name>FolderLock</name>
    <message>
        <source>The task list in &quot;%1&quot; is in use on another computer or by another user. Close it there, then start the program again.</source>
        <translation>La lista de tareas de «%1» está en uso en otro ordenador o por otro usuario. Ciérrela allí y vuelva a iniciar el programa.</translation>
    </message>
    <message>
        <source>The task list in &quot;%1&quot; is in use by another copy of the program (process %2). Close it, then start the program again.</source>
        <translation>La lista de tareas de «%1» está en uso por otra copia del programa (proceso %2). Ciérrela y vuelva a iniciar el programa.</translation>
    </message>
    <message>
        <source>The task list in &quot;%1&quot; is in use by the user %2 on this computer (process %3). Close it there, then start the program again.</source>
        <translation>La lista de tareas de «%1» está en uso por el usuario %2 en este ordenador (proceso %3). Ciérrela allí y vuelva a iniciar el programa.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Tasks</source>
        <translation>Tareas</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ver</translation>
    </message>
    <message>
        <source>New Task</source>
        <translation>Nueva tarea</translation>
    </message>
    <message>
        <source>Edit Task</source>
        <translation>Editar tarea</translation>
    </message>
    <message>
        <source>Delete Task</source>
        <translation>Eliminar tarea</translation>
    </message>
    <message>
        <source>Hide Completed Tasks</source>
        <translation>Ocultar tareas completadas</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Resumen</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Recordatorio</translation>
    </message>
    <message>
        <source>Are you sure you want to quit?</source>
        <translation>¿Seguro que quiere salir?</translation>
    </message>
    <message>
        <source>Todo List</source>
        <translation>Lista de tareas</translation>
    </message>
    <message>
        <source>Filter Tasks</source>
        <translation>Filtrar tareas</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Snooze</source>
        <translation>Posponer</translation>
    </message>
    <message>
        <source>10 minutes</source>
        <translation>10 minutos</translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>1 hora</translation>
    </message>
    <message>
        <source>Tomorrow (at 09:00)</source>
        <translation>Mañana (a las 09:00)</translation>
    </message>
    <message>
        <source>Undo Delete</source>
        <translation>Deshacer eliminación</translation>
    </message>
    <message>
        <source>Deleted “%1”. %2 brings it back.</source>
        <translation>Tarea «%1» eliminada. %2 la recupera.</translation>
    </message>
    <message>
        <source>Sync Account…</source>
        <translation>Cuenta de sincronización…</translation>
    </message>
    <message>
        <source>Sync Now</source>
        <translation>Sincronizar ahora</translation>
    </message>
    <message>
        <source>“%1” is due again %2.</source>
        <translation>«%1» vence de nuevo: %2.</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Information</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmación</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>PasswordKeyring</name>
    <message>
        <source>There is no keyring on this desktop</source>
        <translation>No hay ningún llavero en este escritorio</translation>
    </message>
</context>
<context>
    <name>Priority</name>
    <message>
        <source>Low</source>
        <translation>Baja</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
</context>
<context>
    <name>ProfileFile</name>
    <message>
        <source>Invalid section name &quot;%1&quot;</source>
        <translation>Nombre de sección no válido: «%1»</translation>
    </message>
    <message>
        <source>Invalid key name &quot;%1&quot;</source>
        <translation>Nombre de clave no válido: «%1»</translation>
    </message>
</context>
<context>
    <name>ReminderNotification</name>
    <message>
        <source>Todo List</source>
        <translation>Lista de tareas</translation>
    </message>
    <message>
        <source>Time to look at your tasks.</source>
        <translation>Es hora de revisar sus tareas.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
</context>
<context>
    <name>RepeatDialog</name>
    <message>
        <source>Custom Repeat</source>
        <translation>Repetición personalizada</translation>
    </message>
    <message>
        <source>Repeat every:</source>
        <translation>Repetir cada:</translation>
    </message>
    <message>
        <source>Repeat every</source>
        <translation>Repetir cada</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Unidad</translation>
    </message>
    <message>
        <source>days</source>
        <translation>días</translation>
    </message>
    <message>
        <source>weeks</source>
        <translation>semanas</translation>
    </message>
    <message>
        <source>months</source>
        <translation>meses</translation>
    </message>
    <message>
        <source>years</source>
        <translation>años</translation>
    </message>
    <message>
        <source>On:</source>
        <translation>El:</translation>
    </message>
    <message>
        <source>Ends:</source>
        <translation>Termina:</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Nunca</translation>
    </message>
    <message>
        <source>On</source>
        <translation>El</translation>
    </message>
    <message>
        <source>Last day</source>
        <translation>Último día</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Después de</translation>
    </message>
    <message>
        <source>Times</source>
        <translation>Veces</translation>
    </message>
    <message>
        <source> times</source>
        <translation> veces</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>RepeatText</name>
    <message>
        <source>every day</source>
        <translation>cada día</translation>
    </message>
    <message>
        <source>every weekday</source>
        <translation>cada día laborable</translation>
    </message>
    <message>
        <source>every week</source>
        <translation>cada semana</translation>
    </message>
    <message>
        <source>every month</source>
        <translation>cada mes</translation>
    </message>
    <message>
        <source>every year</source>
        <translation>cada año</translation>
    </message>
    <message>
        <source>by a rule of its own</source>
        <translation>según una regla propia</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%1 el %2</translation>
    </message>
    <message>
        <source>%1, until %2</source>
        <translation>%1, hasta el %2</translation>
    </message>
    <message numerus="yes">
        <source>%1, %n times</source>
        <translation>
            <numerusform>%1, %n vez</numerusform>
            <numerusform>%1, %n veces</numerusform>
        </translation>
    </message>
    <message>
        <source>repeats %1</source>
        <translation>se repite %1</translation>
    </message>
    <message>
        <source>repeats by a rule that cannot be read</source>
        <translation>se repite según una regla que no se puede leer</translation>
    </message>
    <message numerus="yes">
        <source>every %n days</source>
        <translation>
            <numerusform>cada %n día</numerusform>
            <numerusform>cada %n días</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>every %n weeks</source>
        <translation>
            <numerusform>cada %n semana</numerusform>
            <numerusform>cada %n semanas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>every %n months</source>
        <translation>
            <numerusform>cada %n mes</numerusform>
            <numerusform>cada %n meses</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>every %n years</source>
        <translation>
            <numerusform>cada %n año</numerusform>
            <numerusform>cada %n años</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, once</source>
        <translation>%1, una vez</translation>
    </message>
</context>
<context>
    <name>ScheduleDialog</name>
    <message>
        <source>Schedule Pop Up</source>
        <translation>Programar recordatorio</translation>
    </message>
    <message>
        <source>Select Option:</source>
        <translation>Recordatorio:</translation>
    </message>
    <message>
        <source>Select Option</source>
        <translation>Recordatorio</translation>
    </message>
    <message>
        <source>Disable Pop Up</source>
        <translation>Sin recordatorio</translation>
    </message>
    <message>
        <source>Pop Up Every 15 Minutes</source>
        <translation>Recordar cada 15 minutos</translation>
    </message>
    <message>
        <source>Pop Up Every 30 Minutes</source>
        <translation>Recordar cada 30 minutos</translation>
    </message>
    <message>
        <source>Pop Up Every 1 Hour</source>
        <translation>Recordar cada hora</translation>
    </message>
    <message>
        <source>Pop Up Every 6 Hours</source>
        <translation>Recordar cada 6 horas</translation>
    </message>
    <message>
        <source>Pop Up Every 12 Hours</source>
        <translation>Recordar cada 12 horas</translation>
    </message>
    <message>
        <source>Pop Up Every 24 Hours</source>
        <translation>Recordar cada 24 horas</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Start Todo List when you log in, so that reminders keep coming?</source>
        <translation>¿Abrir la lista de tareas al iniciar la sesión, para que los recordatorios sigan llegando?</translation>
    </message>
</context>
<context>
    <name>SummaryWindow</name>
    <message>
        <source>Todo List Summary</source>
        <translation>Resumen de la lista de tareas</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Resumen</translation>
    </message>
    <message>
        <source>WordWrap</source>
        <translation>Ajustar líneas</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Select File Name</source>
        <translation>Elegir el nombre del archivo</translation>
    </message>
    <message>
        <source>Text Files (*.txt)</source>
        <translation>Archivos de texto (*.txt)</translation>
    </message>
</context>
<context>
    <name>SyncAccountDialog</name>
    <message>
        <source>Sync Account</source>
        <translation>Cuenta de sincronización</translation>
    </message>
    <message>
        <source>https://dav.example.org/</source>
        <translation>https://dav.example.org/</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>Trust This Certificate</source>
        <translation>Confiar en este certificado</translation>
    </message>
    <message>
        <source>Server address:</source>
        <translation>Dirección del servidor:</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>Nombre de usuario:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Contraseña:</translation>
    </message>
    <message>
        <source>Task list:</source>
        <translation>Lista de tareas:</translation>
    </message>
    <message>
        <source>Stop Syncing</source>
        <translation>Dejar de sincronizar</translation>
    </message>
    <message>
        <source>The server address is no web address.</source>
        <translation>La dirección del servidor no es una dirección web.</translation>
    </message>
    <message>
        <source>The address starts with http://: the password and the tasks would travel unencrypted. Connect all the same?</source>
        <translation>La dirección empieza por http://: la contraseña y las tareas viajarían sin cifrar. ¿Conectar de todos modos?</translation>
    </message>
    <message>
        <source>Not connected: the connection would not be encrypted.</source>
        <translation>No conectado: la conexión no estaría cifrada.</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Conectando…</translation>
    </message>
    <message>
        <source>The server holds no task list yet: choose “New list…”.</source>
        <translation>El servidor aún no tiene ninguna lista de tareas: elija «Nueva lista…».</translation>
    </message>
    <message>
        <source>There is no task list at this address.</source>
        <translation>No hay ninguna lista de tareas en esta dirección.</translation>
    </message>
    <message>
        <source>New list…</source>
        <translation>Nueva lista…</translation>
    </message>
    <message>
        <source>Name of the new task list:</source>
        <translation>Nombre de la nueva lista de tareas:</translation>
    </message>
    <message>
        <source>Tasks</source>
        <translation>Tareas</translation>
    </message>
    <message>
        <source>Making the task list…</source>
        <translation>Creando la lista de tareas…</translation>
    </message>
    <message>
        <source>Its SHA-256 fingerprint is %1.</source>
        <translation>Su huella SHA-256 es %1.</translation>
    </message>
    <message>
        <source>It is not the certificate you trusted before.</source>
        <translation>No es el certificado en el que confió antes.</translation>
    </message>
    <message>
        <source>No keyring keeps the password (%1): it is kept only until the program ends.</source>
        <translation>Ningún llavero guarda la contraseña (%1): se conserva solo hasta que el programa termine.</translation>
    </message>
</context>
<context>
    <name>SyncEngine</name>
    <message>
        <source>Not synced yet</source>
        <translation>Aún sin sincronizar</translation>
    </message>
    <message>
        <source>Syncing…</source>
        <translation>Sincronizando…</translation>
    </message>
    <message>
        <source>Synced at %1</source>
        <translation>Sincronizado a las %1</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Sin conexión</translation>
    </message>
    <message numerus="yes">
        <source>Offline: %n changes wait</source>
        <translation>
            <numerusform>Sin conexión: %n cambio espera</numerusform>
            <numerusform>Sin conexión: %n cambios esperan</numerusform>
        </translation>
    </message>
    <message>
        <source>Sync failed: %1</source>
        <translation>Error de sincronización: %1</translation>
    </message>
    <message>
        <source>Sync waits for your answer</source>
        <translation>La sincronización espera su respuesta</translation>
    </message>
    <message>
        <source>The sync&apos;s state could not be written: %1</source>
        <translation>No se pudo escribir el estado de la sincronización: %1</translation>
    </message>
</context>
<context>
    <name>TaskDialog</name>
    <message>
        <source>Task Properties</source>
        <translation>Propiedades de la tarea</translation>
    </message>
    <message>
        <source>Task Title:</source>
        <translation>Título:</translation>
    </message>
    <message>
        <source>Task Title</source>
        <translation>Título de la tarea</translation>
    </message>
    <message>
        <source>Task Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>Completada</translation>
    </message>
    <message>
        <source>Task Priority</source>
        <translation>Prioridad</translation>
    </message>
    <message>
        <source>Task Details</source>
        <translation>Detalles</translation>
    </message>
    <message>
        <source>WordWrap</source>
        <translation>Ajustar líneas</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Please, enter a task title!</source>
        <translation>¡Escriba un título para la tarea!</translation>
    </message>
    <message>
        <source>A sync tool&apos;s conflict copy of a task. OK keeps this version
as the task, and moves the copy to the trash.</source>
        <translation>Copia en conflicto de una tarea, creada por una herramienta de sincronización.
Aceptar conserva esta versión como la tarea y mueve la copia a la papelera.</translation>
    </message>
    <message>
        <source>Due</source>
        <translation>Vence</translation>
    </message>
    <message>
        <source>Due:</source>
        <translation>Vence:</translation>
    </message>
    <message>
        <source>Due date and time</source>
        <translation>Fecha y hora de vencimiento</translation>
    </message>
    <message>
        <source>Repeat:</source>
        <translation>Repetir:</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Repetir</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Nunca</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>Cada día</translation>
    </message>
    <message>
        <source>Every weekday</source>
        <translation>Cada día laborable</translation>
    </message>
    <message>
        <source>Every week</source>
        <translation>Cada semana</translation>
    </message>
    <message>
        <source>Every month</source>
        <translation>Cada mes</translation>
    </message>
    <message>
        <source>Every year</source>
        <translation>Cada año</translation>
    </message>
    <message>
        <source>Custom: %1</source>
        <translation>Personalizada: %1</translation>
    </message>
    <message>
        <source>A rule that cannot be read</source>
        <translation>Una regla que no se puede leer</translation>
    </message>
    <message>
        <source>Custom…</source>
        <translation>Personalizada…</translation>
    </message>
</context>
<context>
    <name>TaskFilterBar</name>
    <message>
        <source>Filter tasks</source>
        <translation>Filtrar tareas</translation>
    </message>
    <message>
        <source>Filter tasks by title or details</source>
        <translation>Filtrar tareas por título o detalles</translation>
    </message>
    <message numerus="yes">
        <source>Tasks shown: %n</source>
        <translation>
            <numerusform>Tareas mostradas: %n</numerusform>
            <numerusform>Tareas mostradas: %n</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TaskListModel</name>
    <message>
        <source>Completed</source>
        <translation>Completada</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Prioridad</translation>
    </message>
    <message>
        <source>Task Description</source>
        <translation>Descripción de la tarea</translation>
    </message>
    <message>
        <source>Not completed</source>
        <translation>Sin completar</translation>
    </message>
    <message>
        <source>(conflict)</source>
        <translation>(conflicto)</translation>
    </message>
    <message>
        <source>Due</source>
        <translation>Vence</translation>
    </message>
    <message>
        <source>(snoozed until %1)</source>
        <translation>(pospuesta hasta %1)</translation>
    </message>
    <message>
        <source>overdue</source>
        <translation>vencida</translation>
    </message>
    <message>
        <source>snoozed until %1</source>
        <translation>pospuesta hasta %1</translation>
    </message>
</context>
<context>
    <name>TaskListView</name>
    <message>
        <source>All tasks are completed and hidden. View → Hide Completed Tasks shows them again.</source>
        <translation>Todas las tareas están completadas y ocultas. Vuelva a mostrarlas con Ver → Ocultar tareas completadas.</translation>
    </message>
    <message>
        <source>No tasks yet. Tasks → New Task adds one.</source>
        <translation>Aún no hay tareas. Añada una con Tareas → Nueva tarea.</translation>
    </message>
    <message>
        <source>No task holds “%1”.</source>
        <translation>Ninguna tarea contiene «%1».</translation>
    </message>
</context>
<context>
    <name>TaskSync</name>
    <message>
        <source>Syncing…</source>
        <translation>Sincronizando…</translation>
    </message>
    <message>
        <source>Sync paused: the password is needed. Tasks → Sync Account… gives it.</source>
        <translation>Sincronización en pausa: falta la contraseña. Tareas → Cuenta de sincronización… la recibe.</translation>
    </message>
    <message>
        <source>The server no longer holds %1 of the %2 tasks here. Delete them here too? No keeps them, and puts them back on the server.</source>
        <translation>El servidor ya no tiene %1 de las %2 tareas de aquí. ¿Eliminarlas aquí también? No las conserva y las vuelve a subir al servidor.</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>Show Todo List</source>
        <translation>Mostrar la lista de tareas</translation>
    </message>
    <message>
        <source>New Task</source>
        <translation>Nueva tarea</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Hide Todo List</source>
        <translation>Ocultar la lista de tareas</translation>
    </message>
</context>
</TS>
