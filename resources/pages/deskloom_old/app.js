/* The device home page of models without button configurations; it keeps the page token. */
DeviceHome.start('old');
